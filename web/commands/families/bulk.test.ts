import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { TimerState } from '../../core/records/records';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createCommandRegistry, type CommandResult } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { makeSnapshot, makeTask, runnerOf } from '../testing/fixtures';
import { roundTripStore, taskFacts } from '../testing/store-roundtrip';
import { BULK_COMMANDS, ensureBulkCommands } from './bulk';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

const registry = createCommandRegistry();
ensureBulkCommands(registry);

const run = runnerOf(registry, NOW);

const tag = (id: string) => ({ id, name: id, color: null });
const running = (taskId: string): TimerState => ({
  taskId, state: 'running', sessionStartedAt: '2026-03-10T14:00:00.000Z', segmentStartedAt: '2026-03-10T14:30:00.000Z',
  bankedS: 600, pausedAt: null, pauseReason: null, idlePendingS: 0, focusStartedAt: null, focusLengthMin: null,
  focusState: null, lastAliveAt: null,
});

describe('bulk commands', () => {
  // Open a, done d, parent p (not auto-complete) over open leaf k and done leaf j.
  const snapshot = makeSnapshot({
    tasks: [
      makeTask({ id: 'a' }),
      makeTask({ id: 'd', status: 'done', completedAt: T0 }),
      makeTask({ id: 'p', autoComplete: false }),
      makeTask({ id: 'k', parentId: 'p' }),
      makeTask({ id: 'j', parentId: 'p', status: 'done', completedAt: T0 }),
    ],
  });
  const changed = (r: CommandResult) => r.patches.map((p) => `${p.id}:${String(p.patch.status)}`).sort();

  // A parent counts itself and its leaves; tasks already at the target are left alone.
  it.each<[string, string[], 'todo' | 'done' | undefined, string[], string | null]>([
    ['todo over open tasks changes nothing', ['a', 'k'], 'todo', [], null],
    ['done is the default status', ['a', 'd'], undefined, ['a:done'], 'toast.bulkDone'],
    ['done over a parent completes it and its open leaf', ['p'], 'done', ['k:done', 'p:done'], 'toast.bulkDone'],
    ['todo over a parent reopens its done leaf', ['p'], 'todo', ['j:todo'], 'toast.bulkReopened'],
    ['a missing or repeated task is skipped', ['gone', 'a', 'a'], 'done', ['a:done'], 'toast.bulkDone'],
  ])('bulk.status: %s', (_label, taskIds, status, expected, label) => {
    const r = run('bulk.status', snapshot, { taskIds, ...(status ? { status } : {}) });
    expect(changed(r)).toEqual(expected);
    expect(r.undo?.labelKey ?? null).toBe(label);
    if (label) expect(r.undo?.labelParams).toEqual({ n: expected.length });
  });

  it('bulk.tags with no tag is refused with its own message', () => {
    expect(() => run('bulk.tags', snapshot, { taskIds: ['a'], tagIds: [] })).toThrow(
      expect.objectContaining({ code: 'name.empty', errorKey: 'bulk.tagsNone' }),
    );
  });

  it('bulk.tags keeps each task its own tags and undoes to them', () => {
    const tagged = makeSnapshot({ tasks: [makeTask({ id: 'a', tags: [tag('x')] }), makeTask({ id: 'b' })] });
    const r = run('bulk.tags', tagged, { taskIds: ['a', 'b'], tagIds: ['y', 'x'] });
    expect(r.writes).toEqual([
      { kind: 'taskTag.set', taskId: 'a', tagIds: ['x', 'y'] },
      { kind: 'taskTag.set', taskId: 'b', tagIds: ['y', 'x'] },
    ]);
    expect(r.undo).toMatchObject({
      labelKey: 'toast.bulkTagged', labelParams: { n: 2 },
      inverse: [{ kind: 'taskTag.set', taskId: 'a', tagIds: ['x'] }, { kind: 'taskTag.set', taskId: 'b', tagIds: [] }],
    });
  });

  it.each<[string, TimerState | null, string, Record<string, unknown>]>([
    ['counts the deleted subtrees', null, 'toast.bulkDeleted', { n: 2 }],
    ['names the task whose running timer it stopped, in minutes', running('k'), 'toast.taskDeletedTimerStopped', { title: 'p', duration: 40 }],
  ])('bulk.delete %s', (_label, state, labelKey, labelParams) => {
    const timerOn = state ? makeSnapshot({ tasks: snapshot.tasks.map((t) => (t.id === 'k' ? { ...t, title: 'p' } : t)) }) : snapshot;
    const r = run('bulk.delete', timerOn, { taskIds: ['a', 'p', 'k'], timer: { state, deviceId: 'dev' } });
    expect(r.undo).toMatchObject({ labelKey, labelParams });
    expect(r.commitStamp).toBe(NOW);
    expect(r.writes.some((w) => w.kind === 'timer.clear')).toBe(state !== null);
  });

  it('falls back to the generic error counting the whole selection as failed', () => {
    expect(registry.get('bulk.delete')?.error({ taskIds: ['a', 'b'] }, snapshot)).toEqual({ key: 'admin.err.generic', params: { failed: 2, total: 2 } });
    expect(registry.get('bulk.status')?.error({}, snapshot)).toEqual({ key: 'admin.err.generic', params: { failed: 0, total: 0 } });
    expect(Object.fromEntries(Object.keys(BULK_COMMANDS).map((id) => [id, registry.get(id)?.undoIcon?.({ taskIds: ['a'], tagIds: ['x'] })]))).toEqual({
      'bulk.status': 'fb.success', 'bulk.delete': 'act.delete', 'bulk.tags': 'obj.tag',
    });
  });
});

describe('bulk commands on the store', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  const seed: WriteOp[] = [
    { kind: 'list.insert', row: { id: 'A', title: 'A' } },
    { kind: 'tag.insert', row: { id: 'x', name: 'x', color: null } },
    { kind: 'tag.insert', row: { id: 'y', name: 'y', color: null } },
    { kind: 'task.insert', row: { id: 'r', listId: 'A', title: 'r' } },
    { kind: 'task.insert', row: { id: 's', listId: 'A', title: 's', parentId: 'r' } },
    { kind: 'task.insert', row: { id: 'q', listId: 'A', title: 'q' } },
    { kind: 'task.setLists', taskId: 'r', listIds: ['A'] },
    { kind: 'task.setLists', taskId: 'q', listIds: ['A'] },
    { kind: 'taskTag.set', taskId: 'q', tagIds: ['x'] },
  ];
  const facts = (s: DataSnapshot) => ({ tasks: taskFacts(s), tags: s.tasks.map((t) => `${t.id}:${t.tags.map((g) => g.id).sort().join(',')}`).sort() });

  // Each bulk command changes the store, and its undo restores what it changed.
  it.each<[string, unknown, (after: DataSnapshot) => unknown, unknown]>([
    ['bulk.status', { taskIds: ['r', 'q'] }, (s) => s.tasks.map((t) => `${t.id}:${t.status}`).sort(), ['q:done', 'r:done', 's:done']],
    ['bulk.delete', { taskIds: ['s', 'q'], timer: null }, (s) => s.tasks.filter((t) => t.deletedAt === NOW).map((t) => t.id).sort(), ['q', 's']],
    ['bulk.tags', { taskIds: ['r', 'q'], tagIds: ['y'] }, (s) => facts(s).tags, ['q:x,y', 'r:y', 's:']],
  ])('%s round-trips with its undo', async (id, args, probe, expected) => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await store.read();
    const result = run(id, before, args);
    await store.commit(result, NOW);
    expect(probe(await store.read())).toEqual(expected);
    await store.undo(result, NOW);
    expect(facts(await store.read())).toEqual(facts(before));
  });
});
