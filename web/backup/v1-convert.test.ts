import { describe, expect, it } from 'vitest';
import { importV1Data, mimeByExtension, V19FallbackListMissingError } from './v1-convert';
import type { V19Document, V19Task } from './v19-schema';

const AT = '2026-03-01T12:00:00.000Z';
const ZONE = 'Asia/Riyadh'; // UTC+3 all year

const list = (id: string, extra: Record<string, unknown> = {}) => ({
  id, title: id, dueDate: null, color: null, order: 0, parentId: null, locked: false, createdAt: AT, updatedAt: AT, ...extra,
});
const task = (id: string, extra: Partial<V19Task> & Record<string, unknown> = {}): V19Task => ({
  id, listId: 'l1', title: id, description: null, status: 'open', importance: 'none', urgency: 'none', weight: 2, startDate: null,
  dueDate: null, completedAt: null, timerStartedAt: null, order: 0, parentId: null, autoComplete: true, recurrence: null, tags: [],
  timeSpentSeconds: 0, timeEstimateSeconds: null, createdAt: AT, updatedAt: AT, ...extra,
});
const doc = (data: Partial<V19Document['data']>): V19Document => ({
  schemaVersion: 19, exportedAt: AT, app: 'nivora',
  data: { lists: [list('l1')], projects: [], tags: [], tasks: [], comments: [], attachments: [], listProjects: [], taskLists: [], ...data },
});
const convert = (data: Partial<V19Document['data']>, timeZone: string | null = ZONE) =>
  importV1Data(doc(data), { timeZone, fallbackList: null, deviceId: 'dev_1' });
const onlyTask = (t: V19Task, timeZone: string | null = ZONE) => convert({ tasks: [t] }, timeZone).doc.data.tasks[0];

describe('importV1Data', () => {
  // 1.x kept all-day due dates at 09:00 local time; anything else is a timed due.
  it.each([
    ['09:00 local is all day', '2026-03-10T06:00:00.000Z', ZONE, { dueDate: '2026-03-10', dueTime: null, reminderOffsetMin: null }],
    ['a millisecond later is timed', '2026-03-10T06:00:00.001Z', ZONE, { dueDate: '2026-03-10', dueTime: '09:00', reminderOffsetMin: 5 }],
    ['09:01 is timed', '2026-03-10T06:01:00.000Z', ZONE, { dueDate: '2026-03-10', dueTime: '09:01', reminderOffsetMin: 5 }],
    ['the local date, not the UTC date', '2026-03-10T22:30:00.000Z', ZONE, { dueDate: '2026-03-11', dueTime: '01:30' }],
    ['no zone keeps the instant', '2026-03-10T06:00:00.000Z', null, { dueDate: '2026-03-10T06:00:00.000Z', dueTime: null, reminderOffsetMin: null }],
  ])('converts a due date: %s', (_label, dueDate, zone, expected) => {
    expect(onlyTask(task('t1', { dueDate }), zone)).toMatchObject(expected);
  });

  it.each([
    ['open', 'todo', null],
    ['wip', 'in_progress', null],
    ['done', 'done', null],
    ['blocked', 'todo', { v19Status: 'blocked' }],
  ])('maps the status %s', (status, expected, extra) => {
    const t = onlyTask(task('t1', { status }));
    expect([t?.status, t?.extra]).toEqual([expected, extra]);
  });

  it('keeps a rule that fits today with its anchor, and a rule without a zone in the extra', () => {
    const recurrence = { freq: 'weekly' as const, interval: 1, byWeekday: [1] };
    expect(onlyTask(task('t1', { dueDate: '2026-03-10T06:00:00.000Z', recurrence }))?.recurrence).toEqual({ ...recurrence, anchor: '2026-03-10' });
    const kept = onlyTask(task('t1', { recurrence }), null);
    expect([kept?.recurrence, kept?.extra]).toEqual([null, { v19: { recurrence } }]);
  });

  it('flattens nested lists and locks, keeps fields it does not know', () => {
    const { doc: d } = convert({ lists: [list('l1'), list('l2', { parentId: 'l1', locked: 1 as unknown as boolean, icon: 'star' })] });
    expect(d.data.lists.map((l) => [l.id, l.parentId, l.extra])).toEqual([['l1', null, null], ['l2', null, { v19ParentId: 'l1', v19: { icon: 'star' } }]]);
    expect(d.lockedOnThisDevice).toEqual([{ entityType: 'list', entityId: 'l2' }]);
  });

  it('gives subtasks their root list, and marks a moved root task', () => {
    const { doc: d, report } = convert({ tasks: [task('root', { listId: 'gone' }), task('sub', { parentId: 'root', listId: 'l1' })] });
    expect(d.data.tasks.map((t) => [t.id, t.listId, t.extra])).toEqual([['root', 'l1', { v19ListId: 'gone' }], ['sub', 'l1', null]]);
    expect(report.rehomed).toBe(1);
    expect(d.data.taskLists).toEqual([{ taskId: 'root', listId: 'l1', order: 0 }]);
  });

  it('creates tags found only inside tasks, stamped with the export time', () => {
    const { doc: d } = convert({ tasks: [task('t1', { tags: [{ id: 'g1', name: 'garden', color: null }] })] });
    expect(d.data.tags).toEqual([{ id: 'g1', name: 'garden', color: null, isSample: false, extra: null, updatedAt: AT, deletedAt: null }]);
    expect(d.data.taskTags).toEqual([{ taskId: 't1', tagId: 'g1' }]);
  });

  it('books a time total as one import entry, none for zero', () => {
    const { doc: d } = convert({ tasks: [task('t1', { timeSpentSeconds: 3600 }), task('t2')] });
    expect(d.data.timeEntries).toEqual([expect.objectContaining({ id: 'te_imp_t1', taskId: 't1', kind: 'import', seconds: 3600, deviceId: 'dev_1', startedAt: AT })]);
  });

  it('orders a membership without an order after the highest so far, and drops rows of missing tasks', () => {
    const { doc: d, report } = convert({
      lists: [list('l1'), list('l2')],
      tasks: [task('a', { order: 7, listId: 'l2' }), task('b', { listId: 'l1' })],
      taskLists: [{ taskId: 'b', listId: 'l2' }, { taskId: 'gone', listId: 'l1' }],
      comments: [{ id: 'c1', taskId: 'gone', body: 'x', createdAt: AT, updatedAt: AT }],
    });
    expect(d.data.taskLists).toContainEqual({ taskId: 'b', listId: 'l2', order: 8 });
    expect(report.droppedRows).toBe(2);
    expect(d.data.comments).toEqual([]);
  });

  it('writes done events: no points for a parent, late after the due day', () => {
    const done = { status: 'done', completedAt: '2026-03-11T10:00:00.000Z', dueDate: '2026-03-10T06:00:00.000Z' };
    const { doc: d } = convert({ tasks: [task('p', done), task('c', { parentId: 'p' })] });
    expect(d.data.events).toEqual([expect.objectContaining({
      id: 'evt_v19done_p', kind: 'done', at: done.completedAt, taskId: 'p',
      payload: { taskTitle: 'p', points: 0, listIds: ['l1'], projectId: null, dueAt: '2026-03-10', onTime: false },
    })]);
  });

  it('maps attachments to records with a type and the 1.x path kept', () => {
    const { doc: d } = convert({ tasks: [task('t1')], attachments: [{ id: 'a1', taskId: 't1', name: 'Plan.PDF', path: '/old/a1-Plan.PDF', size: 12, createdAt: AT }] });
    expect(d.data.attachments).toEqual([expect.objectContaining({ id: 'a1', mime: 'application/pdf', sizeBytes: 12, extra: { v19Path: '/old/a1-Plan.PDF' }, updatedAt: AT })]);
  });

  it('needs a list or a fallback for tasks', () => {
    expect(() => convert({ lists: [], tasks: [task('t1')] })).toThrow(V19FallbackListMissingError);
    const withFallback = importV1Data(doc({ lists: [], tasks: [task('t1')] }), { timeZone: ZONE, fallbackList: { id: 'fb', title: 'Inbox' }, deviceId: 'd' });
    expect(withFallback.doc.data.lists.map((l) => l.id)).toEqual(['fb']);
  });
});

describe('mimeByExtension', () => {
  it.each([
    ['report.PDF', 'application/pdf'], ['a.b.docx', 'application/vnd.openxmlformats-officedocument.wordprocessingml.document'],
    ['.pdf', null], ['name.', null], ['name', null], ['photo.heic', null],
  ])('%s', (name, mime) => expect(mimeByExtension(name)).toBe(mime));
});
