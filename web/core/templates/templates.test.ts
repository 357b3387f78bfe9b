import { describe, expect, it } from 'vitest';
import { createRandomIds } from '../ids';
import { parseRecord } from '../records/parse';
import { taskSchema, type Tag } from '../records/records';
import { emptyTemplateNode, templatePayloadSchema, type TemplatePayload } from '../records/template-payload';
import { tagIdOf } from '../tag-names';
import {
  captureTemplate,
  editTemplateSubtasks,
  instantiateTemplate,
  isCurrentTemplateVersion,
  previewFeatureKeys,
  templateSummary,
  type CaptureTask,
  type TemplateTaskRow,
} from './templates';

const today = '2025-03-10';
const NOW = '2025-03-10T10:00:00.000Z';

function task(id: string, over: Partial<CaptureTask> = {}): CaptureTask {
  return {
    id,
    parentId: null,
    deletedAt: null,
    order: 0,
    title: id,
    notes: null,
    status: 'todo',
    importance: 'none',
    urgency: 'none',
    effort: 0,
    estimateSeconds: null,
    autoComplete: true,
    recurrence: null,
    reminderOffsetMin: null,
    startDate: null,
    dueDate: null,
    dueTime: null,
    tags: [],
    ...over,
  };
}

function sequentialIds() {
  let n = 0;
  return createRandomIds(() => `00000000-0000-4000-8000-${String(n++).padStart(12, '0')}`);
}

describe('captureTemplate', () => {
  const root = task('R', {
    notes: 'Plan',
    importance: 'high',
    effort: 3,
    estimateSeconds: 600,
    recurrence: { freq: 'weekly', interval: 1, byWeekday: [1], anchor: '2025-03-03', futureMember: 1 } as never,
    dueDate: '2025-03-07',
    dueTime: '09:00',
    reminderOffsetMin: 15,
    startDate: '2025-03-15',
    tags: [{ name: 'work' }],
  });
  const tasks = [
    root,
    task('B', { parentId: 'R', order: 1, dueDate: '2025-03-15' }),
    task('A2', { parentId: 'R', order: 0 }),
    task('A1', { parentId: 'R', order: 0, dueTime: '10:00' }),
    task('gone', { parentId: 'R', order: 0, deletedAt: NOW }),
    task('B1', { parentId: 'B' }),
    task('other'),
  ];

  it('captures offsets, the anchorless rule and live children by order then id', () => {
    const payload = captureTemplate(root, tasks, today);
    expect(payload.v).toBe(1);
    expect(payload.root).toMatchObject({
      title: 'R',
      notes: 'Plan',
      tagNames: ['work'],
      importance: 'high',
      effort: 3,
      estimateSeconds: 600,
      recurrence: { freq: 'weekly', interval: 1, byWeekday: [1] },
      reminderOffsetMin: 15,
      startOffsetDays: 5,
      dueOffsetDays: 0,
      dueTime: '09:00',
    });
    expect(payload.root.children.map((c) => c.title)).toEqual(['A1', 'A2', 'B']);
    expect(payload.root.children[0]?.dueTime).toBeNull();
    expect(payload.root.children[2]?.dueOffsetDays).toBe(5);
    expect(payload.root.children[2]?.children.map((c) => c.title)).toEqual(['B1']);
    expect(parseRecord(templatePayloadSchema, payload).ok).toBe(true);
  });

  it('a task due three days ago gives 0; due in five days, 5; a legacy date-time its date', () => {
    expect(captureTemplate(task('x', { dueDate: '2025-03-07' }), [], today).root.dueOffsetDays).toBe(0);
    expect(captureTemplate(task('x', { dueDate: '2025-03-15' }), [], today).root.dueOffsetDays).toBe(5);
    expect(captureTemplate(task('x', { dueDate: '2025-03-12T09:00:00' }), [], today).root.dueOffsetDays).toBe(2);
  });

  it('survives a cycle in stored data', () => {
    const loop = [task('P'), task('Q', { parentId: 'P' }), task('P2', { parentId: 'Q' }), task('Q', { parentId: 'P2' })];
    expect(captureTemplate(loop[0] as CaptureTask, loop, today).root.children.map((c) => c.title)).toEqual(['Q']);
  });
});

describe('a rule with an end date', () => {
  // The end keeps its distance from the due date (or the capture day), so a template used
  // months later still repeats as long as the task it came from did.
  const rowOf = (payload: TemplatePayload, on: string) =>
    (instantiateTemplate(payload, { tags: [], now: NOW, ids: sequentialIds(), listId: 'list_1', today: on, nowTime: null })
      .writes.find((w) => w.kind === 'task.insert') as { row: TemplateTaskRow }).row;
  it.each([
    ['due in two days, ending ten days after', { dueDate: '2025-03-12' }, '2025-03-22', '2025-09-03', { dueDate: '2025-09-05', until: '2025-09-15' }],
    ['without a due date, ending in a week', {}, '2025-03-17', '2025-09-01', { dueDate: null, until: '2025-09-08' }],
    ['ending before its due date', { dueDate: '2025-03-12' }, '2025-03-11', '2025-09-01', { dueDate: '2025-09-03', until: '2025-09-03' }],
  ])('rebuilds the end of a task %s when applied later', (_label, dates, until, on, expected) => {
    const source = task('R', { ...dates, recurrence: { freq: 'daily', interval: 1, until } });
    const payload = captureTemplate(source, [source], today);
    expect(parseRecord(templatePayloadSchema, payload)).toMatchObject({ ok: true, value: payload });
    const row = rowOf(payload, on);
    expect({ dueDate: row.dueDate, until: row.recurrence?.until }).toEqual(expected);
    expect(row.recurrence).not.toHaveProperty('untilOffsetDays');
  });
});

describe('templateSummary and the preview keys', () => {
  it('lists what is kept and what is left behind', () => {
    const payload = captureTemplate(
      task('R', { notes: ' x ', urgency: 'low', effort: 2, reminderOffsetMin: 5, dueDate: today, dueTime: '09:00', autoComplete: false, tags: [{ name: 't' }] }),
      [task('R'), task('C', { parentId: 'R' }), task('C1', { parentId: 'C' })],
      today,
    );
    const summary = templateSummary(payload, {
      rootId: 'R',
      tasks: [task('R', { status: 'in_progress' }), task('C', { parentId: 'R' }), task('U')],
      timeEntries: [{ taskId: 'C', seconds: 30 }],
      comments: [{ taskId: 'U' }],
      attachments: [{ taskId: 'R', deletedAt: NOW }],
      memberships: [{ taskId: 'R' }],
      dependencies: [{ predecessorId: 'U', successorId: 'C' }],
    });
    expect(summary).toEqual({
      included: [
        { key: 'subtasks', count: 2 },
        { key: 'notes' },
        { key: 'tags' },
        { key: 'priority' },
        { key: 'effort' },
        { key: 'reminder' },
        { key: 'dates' },
        { key: 'completionPolicy' },
      ],
      notIncluded: ['status', 'timeSpent', 'lists', 'dependencies'],
    });
    expect(previewFeatureKeys(summary)).toEqual([
      'title', 'notes', 'subtasks', 'tags', 'importance', 'urgency', 'effort', 'reminder', 'dates', 'completion',
    ]);
  });

  it('a bare template keeps only its title', () => {
    const payload: TemplatePayload = { v: 1, root: emptyTemplateNode('T') };
    const summary = templateSummary(payload, { tasks: [] });
    expect(summary).toEqual({ included: [], notIncluded: [] });
    expect(previewFeatureKeys(summary)).toEqual(['title']);
    const repeating = { v: 1, root: { ...emptyTemplateNode('T'), recurrence: { freq: 'daily' as const, interval: 1 }, estimateSeconds: 60 } };
    expect(templateSummary(repeating, { tasks: [] }).included).toEqual([
      { key: 'estimate' },
      { key: 'repeat', rule: { freq: 'daily', interval: 1 } },
    ]);
  });

  it('knows the current version', () => {
    expect(isCurrentTemplateVersion({ v: 1 })).toBe(true);
    expect(isCurrentTemplateVersion({ v: 2 })).toBe(false);
  });
});

describe('instantiateTemplate', () => {
  const payload: TemplatePayload = {
    v: 1,
    root: {
      ...emptyTemplateNode('Launch'),
      tagNames: ['Work', 'work', ' '],
      dueOffsetDays: 0,
      dueTime: '09:00',
      reminderOffsetMin: 15,
      recurrence: { freq: 'weekly', interval: 1, byWeekday: [1] },
      children: [
        { ...emptyTemplateNode('Draft'), startOffsetDays: 1, dueOffsetDays: 3, tagNames: ['writing'], reminderOffsetMin: 5 },
        { ...emptyTemplateNode('Ship'), recurrence: { freq: 'daily', interval: 1 }, children: [emptyTemplateNode('Announce')] },
      ],
    },
  };

  const apply = (nowTime: string | null, tags: Tag[] = [], rootTitle?: string) =>
    instantiateTemplate(payload, { tags, now: NOW, ids: sequentialIds(), listId: 'list_1', rootTitle, today, nowTime });

  it('builds tag writes, then the task writes depth first', () => {
    const out = apply('08:00');
    expect(out.taskIds).toHaveLength(4);
    expect(out.rootId).toBe(out.taskIds[0]);
    expect(out.tagIds).toEqual([tagIdOf('Work'), tagIdOf('writing')]);
    expect(out.writes.map((w) => w.kind)).toEqual([
      'tag.insert', 'tag.insert', 'task.insert', 'taskTag.set', 'task.insert', 'taskTag.set', 'task.insert', 'task.insert',
    ]);
    const rows = out.writes.filter((w) => w.kind === 'task.insert').map((w) => (w as { row: TemplateTaskRow }).row);
    const [root, draft, ship, announce] = rows as [TemplateTaskRow, TemplateTaskRow, TemplateTaskRow, TemplateTaskRow];
    expect(root).toMatchObject({ title: 'Launch', parentId: null, order: 0, dueDate: today, dueTime: '09:00', reminderOffsetMin: 15 });
    expect(root.recurrence).toEqual({ freq: 'weekly', interval: 1, byWeekday: [1], anchor: today });
    expect(root.tags).toEqual([{ id: tagIdOf('Work'), name: 'Work', color: null }]);
    expect(draft).toMatchObject({ parentId: root.id, order: 0, startDate: '2025-03-11', dueDate: '2025-03-13', dueTime: null, reminderOffsetMin: null });
    expect(ship).toMatchObject({ parentId: root.id, order: 1, dueDate: null, recurrence: { freq: 'daily', interval: 1 } });
    expect(announce).toMatchObject({ parentId: ship.id, order: 0 });
    for (const row of rows) {
      expect(row).toMatchObject({ status: 'todo', completedAt: null, isSample: false, createdAt: NOW, updatedAt: NOW, listId: 'list_1' });
      expect(parseRecord(taskSchema, row).ok).toBe(true);
    }
  });

  it('a due offset of 0 at 09:00 applied at 10:00 gives tomorrow; at 08:00 today', () => {
    const dueOf = (nowTime: string | null) =>
      (apply(nowTime).writes.find((w) => w.kind === 'task.insert') as { row: TemplateTaskRow }).row.dueDate;
    expect(dueOf('10:00')).toBe('2025-03-11');
    expect(dueOf('09:00')).toBe('2025-03-11');
    expect(dueOf('08:00')).toBe(today);
    expect(dueOf(null)).toBe(today);
  });

  it('applying twice reuses the tags the first made (no new tag writes)', () => {
    const first = apply('08:00');
    const made = first.writes.filter((w) => w.kind === 'tag.insert').map((w) => (w as { row: Tag }).row);
    const second = apply('08:00', made);
    expect(second.tagIds).toEqual([]);
    expect(second.writes.filter((w) => w.kind.startsWith('tag.'))).toEqual([]);
    expect(second.writes.filter((w) => w.kind === 'taskTag.set')).toHaveLength(2);
  });

  it('revives a tombstoned tag', () => {
    const old: Tag = { id: tagIdOf('writing'), name: 'writing', color: 'red', isSample: false, extra: null, updatedAt: null, deletedAt: NOW };
    const out = apply('08:00', [old]);
    expect(out.writes[1]).toEqual({ kind: 'tag.untombstone', id: old.id, stamp: null });
    expect(out.tagIds).toContain(old.id);
  });

  it('takes the root title when given and not blank', () => {
    const titleOf = (t?: string) => (apply('08:00', [], t).writes.find((w) => w.kind === 'task.insert') as { row: TemplateTaskRow }).row.title;
    expect(titleOf('Q3 launch')).toBe('Q3 launch');
    expect(titleOf('  ')).toBe('Launch');
  });

  it('refuses a payload of another version', () => {
    expect(() => instantiateTemplate({ ...payload, v: 2 }, { tags: [], now: NOW, ids: sequentialIds(), listId: 'l', today })).toThrow(RangeError);
  });
});

describe('editTemplateSubtasks', () => {
  it("['B', 'A', 'C'] over A and B swaps their subtrees and adds an empty C", () => {
    const a = { ...emptyTemplateNode('A'), children: [emptyTemplateNode('A1')] };
    const b = { ...emptyTemplateNode('B'), notes: 'kept' };
    const payload: TemplatePayload = { v: 1, root: { ...emptyTemplateNode('R'), children: [a, b] } };
    const out = editTemplateSubtasks(payload, [' B ', 'A', '', 'C']);
    expect(out.root.children).toEqual([b, a, emptyTemplateNode('C')]);
    expect(payload.root.children).toEqual([a, b]);
  });

  it('each existing child is used once', () => {
    const payload: TemplatePayload = { v: 1, root: { ...emptyTemplateNode('R'), children: [{ ...emptyTemplateNode('A'), effort: 5 }] } };
    const out = editTemplateSubtasks(payload, ['A', 'A']);
    expect(out.root.children.map((c) => c.effort)).toEqual([5, 0]);
  });
});
