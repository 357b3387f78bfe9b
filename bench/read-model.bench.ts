// The read model over 10,000 tasks in 50 lists with tags, memberships,
// projects and locks: building the workspace model, and one coalesced
// refetch after a change. Each group pairs it with plain loops that index
// the same rows by id; Vitest prints the ratio between them in its summary.
// BENCH_READ_MODEL_TASKS changes the size (100000 for the growth from 10,000).
import { bench, describe } from 'vitest';
import type { BaseSnapshot, ReadBaseState } from '../web/commands/read-model/read-base';
import { createReadModel } from '../web/commands/read-model/read-model';
import { lock, makeList, makeProject, makeTask } from '../web/commands/read-model/test-records';
import { buildWorkspaceModel, type ReadModelRaw } from '../web/commands/read-model/workspace-model';
import type { Membership, Task } from '../web/core/records/records';

const TASKS = Number(process.env.BENCH_READ_MODEL_TASKS ?? 10_000);
const size = TASKS.toLocaleString('en');
const LISTS = 50;

function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

function generate(): BaseSnapshot {
  const next = sequence(7);
  const lists = Array.from({ length: LISTS }, (_, i) => makeList({ id: `list_${i}`, order: i }));
  const projects = Array.from({ length: 5 }, (_, i) => makeProject({ id: `proj_${i}`, order: i }));
  const listProjects = lists.map((l, i) => ({ listId: l.id, projectId: `proj_${i % 5}` }));
  const tags = [{ id: 'tg_work', name: 'work', color: null }, { id: 'tg_home', name: 'home', color: 'red' }];
  const tasks: Task[] = [];
  const memberships: Membership[] = [];
  for (let i = 0; i < TASKS; i += 1) {
    const listId = `list_${Math.floor(next() * LISTS)}`;
    const parentId = i > 20 && next() < 0.3 ? `task_${Math.floor(next() * (i - 1))}` : null;
    tasks.push(makeTask({
      id: `task_${i}`,
      listId,
      parentId,
      order: i,
      status: next() < 0.25 ? 'done' : 'todo',
      tags: next() < 0.3 ? [tags[Math.floor(next() * 2)]] : [],
      deletedAt: next() < 0.02 ? '2026-01-02T00:00:00.000Z' : null,
    }));
    if (parentId === null) {
      memberships.push({ taskId: `task_${i}`, listId, order: i });
      if (next() < 0.1) memberships.push({ taskId: `task_${i}`, listId: `list_${(i * 7) % LISTS}`, order: i });
    }
  }
  const stamp = '2026-01-01T00:00:00.000Z';
  return {
    tasks, memberships, lists, projects, listProjects,
    tags: tags.map((t) => ({ ...t, isSample: false, extra: null, updatedAt: stamp, deletedAt: null })),
  };
}

const snapshot = generate();
const locks = [lock('list', 'list_3'), lock('project', 'proj_2')];
const raw: ReadModelRaw = {
  tasks: snapshot.tasks.filter((t) => t.deletedAt === null),
  deletedTasks: snapshot.tasks.filter((t) => t.deletedAt !== null),
  memberships: snapshot.memberships,
  lists: snapshot.lists,
  projects: snapshot.projects,
  listProjects: snapshot.listProjects,
  locks,
  shares: [],
};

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
