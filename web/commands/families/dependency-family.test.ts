import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createCommandRegistry, DependencyRefusedError } from '../definitions';
import { feedbackFromError } from '../error-feedback';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { runnerOf } from '../testing/fixtures';
import { roundTripStore } from '../testing/store-roundtrip';
import { DEPENDENCY_COMMANDS } from './dependency-family';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

const registry = createCommandRegistry();
registry.register(DEPENDENCY_COMMANDS);

const run = runnerOf(registry, NOW);

// Links b > c > a (predecessor > successor), so a > b would close a loop; d is deleted, e is free.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'L', title: 'L' } },
  ...['a', 'b', 'c', 'd', 'e'].map((id): WriteOp => ({ kind: 'task.insert', row: { id, listId: 'L', title: `Task ${id}` } })),
  { kind: 'task.tombstoneSubtree', rootId: 'd' },
  { kind: 'dependency.link', row: { id: 'dep_bc', predecessorId: 'b', successorId: 'c' } },
  { kind: 'dependency.link', row: { id: 'dep_ca', predecessorId: 'c', successorId: 'a' } },
];

const links = (s: DataSnapshot) => (s.dependencies ?? []).map((d) => `${d.predecessorId}>${d.successorId}`).sort();

describe('dependency commands on the store', () => {
  let harness: Harness;
  let snapshot: DataSnapshot;
  beforeAll(async () => {
    harness = startHarness();
    snapshot = await (await roundTripStore(harness, seed, T0)).read();
  });
  afterAll(() => harness?.stop());

  it.each<[string, string, unknown, string[], string]>([
    ['linking a before e', 'dependency.link', { predecessorId: 'a', successorId: 'e' }, ['a>e', 'b>c', 'c>a'], 'dep.added'],
    ['unlinking by id', 'dependency.unlink', { id: 'dep_bc' }, ['c>a'], 'dep.removed'],
    ['unlinking by the pair', 'dependency.unlink', { predecessorId: 'c', successorId: 'a' }, ['b>c'], 'dep.removed'],
  ])('%s round-trips with its undo', async (_label, id, args, after, labelKey) => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await store.read();
    const result = run(id, before, args);
    expect(result.undo?.labelKey).toBe(labelKey);
    await store.commit(result, NOW);
    const changed = await store.read();
    expect(links(changed)).toEqual(after);
    // The successor's activity names the predecessor.
    type Activity = { activity: { listByTask(id: string, p: { limit: number }): Promise<{ kind: string; payload: unknown }[]> } };
    const successor = String((result.events[0] as { row: { taskId: string } }).row.taskId);
    const events = await (store.repos as unknown as Activity).activity.listByTask(successor, { limit: 5 });
    expect(events.map((e) => e.kind)).toEqual([id === 'dependency.link' ? 'dependencyLinked' : 'dependencyUnlinked']);
    await store.undo(result, NOW);
    expect(links(await store.read())).toEqual(links(before));
  });

  it('links again a pair whose link was removed', async () => {
    const store = await roundTripStore(harness, seed, T0);
    await store.commit(run('dependency.unlink', await store.read(), { id: 'dep_bc' }), NOW);
    await store.commit(run('dependency.link', await store.read(), { predecessorId: 'b', successorId: 'c' }), '2026-03-11T00:00:00.000Z');
    expect(links(await store.read())).toEqual(['b>c', 'c>a']);
  });

  // Self and loop refusals name the loop message; the rest fall back to the generic one.
  it.each([
    ['a task linked to itself', 'dependency.link', { predecessorId: 'a', successorId: 'a' }, 'self', 'dep.cycle'],
    ['a link that closes a loop', 'dependency.link', { predecessorId: 'a', successorId: 'b' }, 'cycle', 'dep.cycle'],
    ['a link that exists', 'dependency.link', { predecessorId: 'b', successorId: 'c' }, 'duplicate', 'admin.err.generic'],
    ['an unlink of a link that is not there', 'dependency.unlink', { predecessorId: 'a', successorId: 'c' }, 'dependency.notFound', 'admin.err.generic'],
  ])('refuses %s', (_label, id, args, code, key) => {
    let error: unknown;
    try {
      run(id, snapshot, args);
    } catch (caught) {
      error = caught;
    }
    expect(error).toBeInstanceOf(DependencyRefusedError);
    expect((error as DependencyRefusedError).code).toBe(code);
    expect(feedbackFromError(error, registry.get(id)?.error(args, snapshot) ?? { key: '' }).key).toBe(key);
  });

  it.each([
    ['a task that is gone', 'dependency.link', { predecessorId: 'd', successorId: 'a' }, 'task.notFound'],
    ['an argument that is not a pair', 'dependency.link', { predecessorId: 'a' }, 'dependency.link: invalid input'],
    ['an unlink without an id or a pair', 'dependency.unlink', { successorId: 'a' }, 'dependency.unlink: invalid input'],
  ])('refuses %s', (_label, id, args, message) => {
    expect(() => run(id, snapshot, args)).toThrow(message);
  });
});
