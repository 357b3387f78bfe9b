// Two windows over one real SQL store: what one commits reaches the other
// through its "data:changed" message, read by id where the committing window
// could, and the other window ends on the same rows as a full read.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Membership } from '../core/records/records';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import type { AnyCommandDef, CommandResult } from './definitions';
import { parseChangeScope } from './read-model/read-base';
import { mergeByIdChanges, type ByIdChange, type DataChangedPayload } from './by-id-change';
import { createCommandRuntime } from './runtime';
import type { DataSnapshot } from './snapshot';
import type { Repos, WriteOp } from './store-shapes';
import { hostJournalPort, LIST, manualTimers, seededStore, TASK, ticking, until } from './testing/store-runtime';
import { sequentialIds } from './testing/fixtures';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

// Commits the writes it is given, as a command would.
const applyWrites: AnyCommandDef = {
  state: (s) => s.tasks,
  run: (_tasks: unknown, args: { writes: WriteOp[] }): CommandResult => ({ patches: [], writes: args.writes, events: [] }),
  error: () => ({ key: 'toast.saveFailed' }),
};

function windowOver(repos: Repos, sourceId: string, sent: DataChangedPayload[]) {
  const runtime = createCommandRuntime({
    repos, journal: hostJournalPort(harness), sourceId, bus: { emit: (_event, payload) => void sent.push(payload) },
    clock: ticking(), ids: sequentialIds(), timers: manualTimers().timers, log: () => undefined,
  });
  runtime.commands.register({ 'test.apply': applyWrites });
  return runtime;
}

/** The repositories with every full task read counted. */
function counted(repos: Repos) {
  const reads = { full: 0 };
  const tasks: Repos['tasks'] = {
    ...repos.tasks,
    listAll: (...args: Parameters<Repos['tasks']['listAll']>) => {
      reads.full += 1;
      return repos.tasks.listAll(...args);
    },
  };
  return { repos: { ...repos, tasks }, reads };
}

const linkKey = (m: Membership) => `${m.listId} ${m.taskId}`;
const linksSorted = (s: DataSnapshot) => ({ ...s, memberships: [...s.memberships].sort((a, b) => linkKey(a).localeCompare(linkKey(b))) });

const OTHER = 'list_other';
const row = (id: string, listId: string, order: number, parentId: string | null = null) =>
  ({ kind: 'task.insert', row: { id, listId, title: id, parentId, order } }) as WriteOp;

/** What a step commits, whether its message allows a by-id read, and how often the other window reads every task. */
type Step = readonly [label: string, writes: WriteOp[], byId: boolean, fullReads: number];
const steps: readonly Step[] = [
  ['a rename', [{ kind: 'task.update', id: 'task_b', patch: { title: 'Renamed' } }], true, 0],
  ['a completion', [{ kind: 'task.update', id: TASK, patch: { status: 'done', completedAt: '2026-03-02T09:00:00.000Z' } }], true, 0],
  ['a creation at the end of its list', [row('task_new', LIST, 50), { kind: 'task.setLists', taskId: 'task_new', listIds: [LIST] }], true, 0],
  ['an indent', [{ kind: 'task.move', updates: [{ id: 'task_c', parentId: 'task_b', order: 0 }] },
    { kind: 'membership.remove', taskId: 'task_c', listId: LIST }], true, 0],
  ['a reorder in a list', [{ kind: 'task.reorderInList', listId: LIST, ids: ['task_new', 'task_b', TASK] }], true, 0],
  ['a move to another list', [{ kind: 'task.setHome', id: 'task_b', listId: OTHER }], true, 0],
  ['a creation above other rows', [row('task_top', OTHER, -5)], false, 1],
  ['a delete', [{ kind: 'task.tombstoneSubtree', rootId: 'task_b' }], false, 1],
  ['a new list', [{ kind: 'list.insert', row: { id: 'list_third', title: 'Third' } }], false, 0],
];

describe('a by-id change between windows', () => {
  it('leaves the receiving window equal to a full read, reading every task only when told nothing narrower', async () => {
    const { repos } = await seededStore(harness);
    await repos.apply([
      { kind: 'list.insert', row: { id: OTHER, title: 'Other' } },
      row('task_b', LIST, 10), row('task_c', LIST, 20), row('task_o', OTHER, 1),
    ], { now: '2026-03-01T10:00:00.000Z', origin: 'command' });
    const sent: DataChangedPayload[] = [];
    const committing = windowOver(repos, 'window-a', sent);
    const watched = counted(repos);
    const receiving = windowOver(watched.repos, 'window-b', []);
    await Promise.all([committing.data.load(), receiving.data.load()]);
    for (const [label, writes, byId, fullReads] of steps) {
      sent.length = 0;
      await expect(committing.commands.run('test.apply', { writes }), label).resolves.toMatchObject({ ok: true });
      const [message] = sent;
      // The message crosses the bus as JSON and is read as the read model reads it.
      const scope = parseChangeScope(JSON.parse(JSON.stringify(message)));
      expect(scope?.byId !== undefined, label).toBe(byId);
      const before = watched.reads.full;
      await receiving.data.refresh(scope ?? { entities: [] });
      expect(watched.reads.full - before, label).toBe(fullReads);
      const fresh = windowOver(repos, `window-fresh-${label}`, []);
      await fresh.data.load();
      // Both windows hold the same rows in the same places; a creation's links
      // go at the end of the array in both, where a full read sorts them.
      expect(receiving.data.snapshot(), label).toEqual(committing.data.snapshot());
      expect(linksSorted(receiving.data.snapshot()), label).toEqual(linksSorted(fresh.data.snapshot()));
    }
  });
});

/** The repositories with the first full task read held back after it read, until `release`. */
function slowFirstRead(repos: Repos) {
  let release = () => {};
  const held = new Promise<void>((resolve) => {
    release = resolve;
  });
  let first = true;
  let holding = false;
  const tasks: Repos['tasks'] = {
    ...repos.tasks,
    listAll: async (...args: Parameters<Repos['tasks']['listAll']>) => {
      const rows = await repos.tasks.listAll(...args);
      if (first) {
        first = false;
        holding = true;
        await held;
      }
      return rows;
    },
  };
  return { repos: { ...repos, tasks }, release, holding: () => holding };
}

describe('a change announced during the first load', () => {
  // The load read its rows before the commit, so only a read after it sees the change.
  it.each([
    ['read by id', true],
    ['read whole', false],
  ])('is in the window once the load is in (%s)', async (_label, byId) => {
    const { repos } = await seededStore(harness);
    const sent: DataChangedPayload[] = [];
    const committing = windowOver(repos, 'window-a', sent);
    await committing.data.load();
    const slow = slowFirstRead(repos);
    const receiving = windowOver(slow.repos, 'window-b', []);
    const loaded = receiving.data.load();
    await until(slow.holding);
    await expect(committing.commands.run('test.apply', { writes: [{ kind: 'task.update', id: TASK, patch: { title: 'Renamed' } }] }))
      .resolves.toMatchObject({ ok: true });
    const scope = parseChangeScope(JSON.parse(JSON.stringify(sent[0])));
    expect(scope?.byId).toBeDefined();
    const refreshed = receiving.data.refresh(byId ? (scope ?? { entities: [] }) : { entities: scope?.entities ?? [] });
    slow.release();
    await Promise.all([loaded, refreshed]);
    expect(receiving.data.snapshot().tasks.find((t) => t.id === TASK)?.title).toBe('Renamed');
    expect(receiving.data.snapshot()).toEqual(committing.data.snapshot());
  });
});

describe('mergeByIdChanges', () => {
  const edit = { taskIds: ['task_a'] };
  const create = { taskIds: ['task_n'], links: [{ taskId: 'task_n', listId: 'list_a', order: 4 }] };
  const move = { taskIds: ['task_b', 'task_a'], listIds: ['list_a'] };
  const reorder = (listId: string, ...linkTaskIds: string[]) => ({ taskIds: [], listIds: [listId], linkTaskIds });
  it.each<[string, (ByIdChange | undefined)[], ByIdChange | undefined]>([
    ['nothing', [], undefined],
    ['an edit and a creation', [edit, create], { taskIds: ['task_a', 'task_n'], links: create.links }],
    ['an edit and a move', [edit, move], { taskIds: ['task_a', 'task_b'], listIds: ['list_a'] }],
    ['an edit and a change that read whole parts', [edit, undefined], undefined],
    ['two reorders naming the links they rewrote', [reorder('list_a', 'task_a'), reorder('list_b', 'task_c')],
      { taskIds: [], listIds: ['list_a', 'list_b'], linkTaskIds: ['task_a', 'task_c'] }],
    ['a reorder and a move of a whole list', [reorder('list_a', 'task_a'), move], { taskIds: ['task_b', 'task_a'], listIds: ['list_a'] }],
  ])('merges %s', (_label, changes, merged) => {
    expect(mergeByIdChanges(changes)).toEqual(merged);
  });
});
