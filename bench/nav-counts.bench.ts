// A diagnostic, not the figure of record (see bench/felt/): the sidebar's
// counts over 10,000 tasks in 5 lists, every list and the whole, as one walk
// beside a walk per list and one over every root.
import { bench, describe } from 'vitest';
import { countsByListAndAll, listCountsOf, taskCountsOf, type ListTask } from '../web/core/task-list';

const TASKS = Number(process.env.BENCH_COUNT_TASKS ?? 10_000);
const LISTS = ['l0', 'l1', 'l2', 'l3', 'l4'];
const NOW = '2026-03-10T12:00:00.000Z';
// Every fourth task is a subtask of the one before, as lists with some steps have.
const tasks: ListTask[] = Array.from({ length: TASKS }, (_, i) => ({
  id: `t${i}`, title: `Task ${i}`, parentId: i % 4 === 3 ? `t${i - 1}` : null, deletedAt: null, status: i % 7 === 0 ? 'done' : 'todo',
  importance: 'none', urgency: 'none', effort: 1, dueDate: i % 5 === 0 ? '2026-03-01' : null, dueTime: null,
}));
const listOf = (id: string) => [LISTS[Number(id.slice(1)) % LISTS.length]];
const roots = tasks.filter((t) => t.parentId === null);
const context = { now: NOW, listsOf: listOf };

describe(`sidebar counts, ${TASKS} tasks`, () => {
  bench('each list, then every root', () => {
    for (const list of LISTS) listCountsOf(tasks, list, context);
    taskCountsOf(roots, tasks, context);
  });
  bench('one walk', () => {
    countsByListAndAll(tasks, LISTS, roots.map((t) => ({ id: t.id, lists: listOf(t.id), inAll: true })), context);
  });
});
