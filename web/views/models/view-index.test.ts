// Counts are kept across models that hold the same visible rows and across
// instants of one minute; each kept answer must equal a fresh count.
import { describe, expect, it } from 'vitest';
import { fullModel, nextModel } from '../../commands/read-model/incremental-model';
import { makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { buildWorkspaceModel, type ReadModelRaw, type WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { ZoneFn } from '../../core/calendar/zone';
import { outlineOrder } from '../../core/tasks/outline-order';
import { scopedRootTasks, viewIndex } from './view-index';

const flags = { hasPin: false, unlocked: true };
const utc: ZoneFn = () => 0;
const countsOf = (model: WorkspaceModel, now: string) =>
  [...['a', 'b'].map((id) => viewIndex(model, { now, zone: utc }).get(id)), scopedRootTasks(model, { now, zone: utc }, null)];
// A fresh model of the same rows shares no cache with the one asked.
const freshCounts = (raw: ReadModelRaw, now: string) => countsOf(buildWorkspaceModel({ ...raw, tasks: [...raw.tasks] }, flags), now);

function world(): ReadModelRaw {
  const tasks = ['t0', 't1', 't2', 't3'].map((id, order) =>
    makeTask({ id, listId: order < 3 ? 'a' : 'b', order, dueDate: '2026-03-10', dueTime: order === 1 ? '10:05' : null }));
  const memberships = tasks.map((t, order) => ({ taskId: t.id, listId: t.listId, order }));
  const lists = [makeList({ id: 'a', order: 0 }), makeList({ id: 'b', order: 1 })];
  return makeRaw({ lists, tasks: outlineOrder(tasks, memberships, lists) as typeof tasks, memberships });
}

describe('kept counts', () => {
  // A task due at 10:05 turns overdue just after the minute starts, not on it.
  it.each([
    '2026-03-10T10:04:59.999Z', '2026-03-10T10:05:00.000Z', '2026-03-10T10:05:00.001Z', '2026-03-10T10:05:59.999Z',
    '2026-03-10T10:06:00.000Z', '2026-03-10T23:59:59.999Z', '2026-03-11T00:00:00.000Z', '2026-03-11T00:00:00.001Z',
  ])('equal a fresh count at %s', (now) => {
    const raw = world();
    const model = buildWorkspaceModel(raw, flags);
    // Asked first at the minute's other instants, so a wrong key would answer from them.
    for (const other of ['2026-03-10T10:05:30.000Z', '2026-03-10T10:04:30.000Z', '2026-03-10T23:59:30.000Z']) countsOf(model, other);
    expect(countsOf(model, now)).toEqual(freshCounts(raw, now));
  });

  it('see the minute turn', () => {
    const overdue = (now: string) => viewIndex(buildWorkspaceModel(world(), flags), { now, zone: utc }).get('a')?.overdue;
    expect(['2026-03-10T10:05:00.000Z', '2026-03-10T10:05:00.001Z'].map(overdue)).toEqual([0, 1]);
  });

  it('are kept when a reorder re-placed the rows, and follow an edit', () => {
    const now = '2026-03-10T12:00:30.000Z';
    const raw = world();
    const first = fullModel(raw, flags);
    const before = viewIndex(first.model, { now, zone: utc });
    // A read-back that swapped two roots of list a: the same rows, another order.
    const memberships = raw.memberships.map((m) => (m.taskId === 't0' ? { ...m, order: 1 } : m.taskId === 't1' ? { ...m, order: 0 } : m));
    const swapped = { ...raw, memberships, tasks: outlineOrder(raw.tasks, memberships, raw.lists) as ReadModelRaw['tasks'] };
    const moved = nextModel(first, swapped, flags);
    expect(moved.model.tasks.map((r) => r.task.id)).toEqual(['t1', 't0', 't2', 't3']);
    expect(viewIndex(moved.model, { now, zone: utc })).toBe(before);
    expect(countsOf(moved.model, now)).toEqual(freshCounts(swapped, now));
    const done = swapped.tasks.map((t) => (t.id === 't2' ? { ...t, status: 'done' as const } : t));
    const edited = nextModel(moved, { ...swapped, tasks: done }, flags);
    expect(countsOf(edited.model, now)).toEqual(freshCounts({ ...swapped, tasks: done }, now));
    expect(viewIndex(edited.model, { now, zone: utc }).get('a')?.done).toBe(1);
  });
});
