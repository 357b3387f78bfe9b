import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Dependency } from '../../core/records/records';
import type { createRepositories } from '../../store/repos/repositories';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { makeList, makeSnapshot, makeTask, sequentialIds } from '../testing/fixtures';
import { roundTripStore } from '../testing/store-roundtrip';
import { levelsForQuadrant, linkDependency, reorderNavEntry, renameNavEntry, unlinkDependency, type NavMove } from './links-nav';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

describe('dependencies', () => {
  const dep = (predecessorId: string, successorId: string) =>
    ({ id: `dep_${predecessorId}_${successorId}`, predecessorId, successorId, createdAt: T0, updatedAt: T0, deletedAt: null }) as Dependency;
  const snapshot = { ...makeSnapshot({ tasks: [makeTask({ id: 'a' }), makeTask({ id: 'b' }), makeTask({ id: 'c' })] }), dependencies: [dep('a', 'b'), dep('b', 'c')] };

  it.each([
    ['a task linked to itself', 'a', 'a', { code: 'self', errorKey: 'dep.cycle' }],
    ['a link that closes a loop', 'c', 'a', { code: 'cycle', errorKey: 'dep.cycle' }],
    ['a link that exists', 'a', 'b', { code: 'duplicate', errorKey: undefined }],
  ])('refuses %s', (_label, predecessorId, successorId, refusal) => {
    expect.assertions(1);
    try {
      linkDependency(snapshot, { predecessorId, successorId }, NOW, sequentialIds());
    } catch (error) {
      expect(error).toMatchObject(refusal);
    }
  });

  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  it('links on the store and the undo removes the link again', async () => {
    const store = await roundTripStore(harness, [
      { kind: 'list.insert', row: { id: 'l1', title: 'L' } },
      { kind: 'task.insert', row: { id: 'a', listId: 'l1', title: 'a' } },
      { kind: 'task.insert', row: { id: 'b', listId: 'l1', title: 'b' } },
    ], T0);
    const deps = (store.repos as unknown as ReturnType<typeof createRepositories>).dependencies;
    const base = { ...(await store.read()), dependencies: [] };
    const r = linkDependency(base, { predecessorId: 'a', successorId: 'b' }, NOW, sequentialIds());
    await store.commit(r, NOW);
    const linked = await deps.list();
    expect(linked.map((d) => [d.predecessorId, d.successorId])).toEqual([['a', 'b']]);
    const u = unlinkDependency({ ...base, dependencies: linked }, { predecessorId: 'a', successorId: 'b' }, NOW, sequentialIds());
    await store.commit(u, NOW);
    expect(await deps.list()).toEqual([]);
    await store.undo(u, NOW);
    expect((await deps.list()).map((d) => d.id)).toEqual([r.consequences?.dependencyId]);
  });
});

describe('navigator edits', () => {
  const lists = [makeList({ id: 'l1', order: 0 }), makeList({ id: 'l2', order: 1 }), makeList({ id: 'l3', order: 2 }), makeList({ id: 'gone', order: 3, deletedAt: T0 })];
  it.each<[string, NavMove, string[] | null, string | null]>([
    ['the first entry up writes nothing', { kind: 'list', id: 'l1', direction: 'up' }, null, null],
    ['the last entry down writes nothing', { kind: 'list', id: 'l3', direction: 'down' }, null, null],
    ['an entry moves down past its neighbour', { kind: 'list', id: 'l1', direction: 'down' }, ['l2', 'l1', 'l3'], 'task.moveDown'],
    ['a drop before a target moves it up', { kind: 'list', id: 'l3', targetId: 'l1', zone: 'before' }, ['l3', 'l1', 'l2'], 'task.moveUp'],
    ['a drop onto itself writes nothing', { kind: 'list', id: 'l2', targetId: 'l2', zone: 'after' }, null, null],
  ])('%s', (_label, move, order, label) => {
    const r = reorderNavEntry(lists, move);
    expect(r.writes).toEqual(order ? [{ kind: 'list.reorder', ids: order }] : []);
    expect(r.undo?.labelKey ?? null).toBe(label);
    if (order) expect(r.undo?.inverse).toEqual([{ kind: 'list.reorder', ids: ['l1', 'l2', 'l3'] }]);
  });

  it.each([
    ['a deleted entry', { kind: 'list' as const, id: 'gone', name: 'x' }, 'nav.notFound'],
    ['a blank name', { kind: 'list' as const, id: 'l1', name: '  ' }, 'name.empty'],
  ])('refuses renaming %s', (_label, input, code) => {
    expect(() => renameNavEntry(lists, input)).toThrow(code);
  });

  it('renames a list by its title with an undo to the old one', () => {
    const r = renameNavEntry(lists, { kind: 'list', id: 'l1', name: ' Home ' });
    expect(r.writes).toEqual([{ kind: 'list.update', id: 'l1', patch: { title: 'Home' } }]);
    expect(r.undo?.inverse).toEqual([{ kind: 'list.update', id: 'l1', patch: { title: 'l1' } }]);
    expect(renameNavEntry(lists, { kind: 'list', id: 'l1', name: 'l1' }).writes).toEqual([]);
  });
});

describe('levelsForQuadrant', () => {
  // Levels already on the wanted side of "medium" stay; unset levels jump to the ends.
  it.each([
    ['medium/low into do', 'medium', 'low', 'do', 'medium', 'high'],
    ['none/none into delegate', 'none', 'none', 'delegate', 'low', 'high'],
    ['high/high into drop', 'high', 'high', 'drop', 'low', 'low'],
    ['low/medium into none', 'low', 'medium', 'none', 'none', 'none'],
  ] as const)('%s', (_label, importance, urgency, quadrant, wantImportance, wantUrgency) => {
    expect(levelsForQuadrant({ importance, urgency }, quadrant)).toEqual({ importance: wantImportance, urgency: wantUrgency });
  });
});
