// A page of 5,000 task records from a server, checked under the issue budget
// beside Zod's own safeParse of the same page in the same run; Vitest prints
// the ratio between them. A broken page and the cost scan of the page's text
// are measured beside them too.
import { bench, describe } from 'vitest';
import { z } from 'zod';
import { taskSchema } from '../web/core/records/records';
import { boundedSafeParse } from '../web/core/validation/bounded-parse';
import { boundedParseBudget, scanJsonText } from '../web/core/validation/json-cost';

const SIZE = Number(process.env.BENCH_PAGE_ITEMS ?? 5_000);
const T0 = '2025-03-01T08:00:00.000Z';
const task = (i: number) => ({
  id: `task_${i}`, listId: 'list_1', parentId: null, title: `Task ${i}`, notes: i % 3 === 0 ? 'a few words of notes' : null, status: 'todo',
  importance: 'none', urgency: 'none', effort: 1, startDate: null, dueDate: i % 2 === 0 ? '2025-03-04' : null, dueTime: null, reminderOffsetMin: null,
  recurrence: i % 10 === 0 ? { freq: 'weekly', interval: 1, byWeekday: [1, 3] } : null, order: i, completedAt: null, autoComplete: 1,
  estimateSeconds: null, isSample: 0, extra: null, tags: [], createdAt: T0, updatedAt: T0, deletedAt: null,
});
const pageSchema = z.object({ items: z.array(taskSchema), cursor: z.string(), more: z.boolean() });
const page = JSON.parse(JSON.stringify({ items: Array.from({ length: SIZE }, (_, i) => task(i)), cursor: 'c1', more: false })) as unknown;
const broken = JSON.parse(JSON.stringify({ items: Array.from({ length: SIZE }, (_, i) => ({ ...task(i), status: 7, order: 'x' })), cursor: 1 })) as unknown;
const text = JSON.stringify(page);
if (!boundedSafeParse(pageSchema, page).success) throw new Error('the page does not validate');

describe(`a page of ${SIZE} tasks`, () => {
  bench('bounded: boundedSafeParse', () => {
    boundedSafeParse(pageSchema, page);
  });
  bench('baseline: safeParse', () => {
    pageSchema.safeParse(page);
  });
});

describe(`a page of ${SIZE} broken tasks`, () => {
  bench('bounded: boundedSafeParse, stopped by the budget', () => {
    boundedSafeParse(pageSchema, broken);
  });
  bench('baseline: safeParse, every issue', () => {
    pageSchema.safeParse(broken);
  });
});

describe(`the text of a page of ${SIZE} tasks`, () => {
  bench('scan: scanJsonText', () => {
    scanJsonText(text, boundedParseBudget);
  });
  bench('baseline: JSON.parse', () => {
    JSON.parse(text);
  });
});
