// The read model over 10,000 tasks in 50 lists with tags, memberships,
// projects and locks: building the workspace model, and one coalesced
// refetch after a change. Each group pairs it with plain loops that index
// the same rows by id; Vitest prints the ratio between them in its summary.
// BENCH_READ_MODEL_TASKS changes the size (100000 for the growth from 10,000).
import { bench, describe } from 'vitest';
import type { BaseSnapshot, ReadBaseState } from '../web/commands/read-model/read-base';
import { createReadModel } from '../web/commands/read-model/read-model';
import { buildWorkspaceModel } from '../web/commands/read-model/workspace-model';
import type { Task } from '../web/core/records/records';
import { benchLocks as locks, generateSnapshot, rawOf } from './read-model-rows';

const TASKS = Number(process.env.BENCH_READ_MODEL_TASKS ?? 10_000);
const size = TASKS.toLocaleString('en');

const snapshot = generateSnapshot(TASKS);
const raw = rawOf(snapshot);

// The plain baseline: every row indexed by id and every membership by task, with loops.
function indexRows(s: BaseSnapshot): number {
  const tasks = new Map<string, Task>();
  for (const t of s.tasks) tasks.set(t.id, t);
  const lists = new Map<string, string[]>();
  for (const m of s.memberships) {
    const l = lists.get(m.taskId);
    if (l === undefined) lists.set(m.taskId, [m.listId]);
    else l.push(m.listId);
  }
  const byList = new Map<string, number>();
  for (const l of s.lists) byList.set(l.id, l.order);
  return tasks.size + lists.size + byList.size;
}

describe(`workspace model of ${size} tasks in 50 lists`, () => {
  bench('baseline: index the same rows by id with loops', () => {
    indexRows(snapshot);
  });
  bench('buildWorkspaceModel (locked session)', () => {
    buildWorkspaceModel(raw, { hasPin: true, unlocked: false });
  });
});

function refetchHarness() {
  let state: ReadBaseState = { snapshot, loaded: true, version: 1, optimistic: false };
  const listeners = new Set<(s: ReadBaseState, p: ReadBaseState) => void>();
  let generation = 0;
  const refresh = async () => {
    generation += 1;
    const tasks = [...snapshot.tasks];
    tasks[5] = { ...tasks[5], title: `renamed ${generation}` };
    const previous = state;
    state = { ...state, snapshot: { ...snapshot, tasks }, version: state.version + 1 };
    for (const l of listeners) l(state, previous);
  };
  let handler: (payload: unknown) => void = () => undefined;
  const frames: (() => void)[] = [];
  const readModel = createReadModel({
    repos: { locks: { list: async () => locks }, shares: { list: async () => [] } },
    bus: { on: (_e, h) => ((handler = h), () => undefined), emit: () => undefined },
    session: { get: () => ({ hasPin: true, unlocked: false }), subscribe: () => () => undefined },
    readBase: {
      store: { getState: () => state, subscribe: (l) => (listeners.add(l), () => void listeners.delete(l)) },
      load: async () => undefined,
      reload: async () => undefined,
      refresh,
    },
    scheduleFrame: (run) => void frames.push(run),
  });
  return { readModel, frames, deliver: (p: unknown) => handler(p) };
}

const harness = refetchHarness();
await harness.readModel.load();

describe('one change from another window, three events in one frame', () => {
  bench('baseline: index the same rows by id with loops', () => {
    indexRows(snapshot);
  });
  bench('coalesced refetch and rebuilt model', async () => {
    harness.deliver({ entities: ['task'], taskIds: ['task_5'] });
    harness.deliver({ entities: ['task_tag'] });
    harness.deliver({ entities: ['comment'] });
    harness.frames.splice(0).forEach((run) => run());
    await harness.readModel.settled();
  });
});
