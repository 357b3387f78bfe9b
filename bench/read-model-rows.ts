// Bench rows for the read model: tasks in 50 lists with tags, subtasks,
// second memberships and tombstones, from a fixed seed, so every size is the
// same shape.
import type { BaseSnapshot } from '../web/commands/read-model/read-base';
import { lock, makeList, makeProject, makeTask } from '../web/commands/read-model/test-records';
import type { ReadModelRaw } from '../web/commands/read-model/workspace-model';
import type { Membership, Task } from '../web/core/records/records';

export const LISTS = 50;

function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

export function generateSnapshot(size: number): BaseSnapshot {
  const next = sequence(7);
  const lists = Array.from({ length: LISTS }, (_, i) => makeList({ id: `list_${i}`, order: i }));
  const projects = Array.from({ length: 5 }, (_, i) => makeProject({ id: `proj_${i}`, order: i }));
  const listProjects = lists.map((l, i) => ({ listId: l.id, projectId: `proj_${i % 5}` }));
  const tags = [{ id: 'tg_work', name: 'work', color: null }, { id: 'tg_home', name: 'home', color: 'red' }];
  const tasks: Task[] = [];
  const memberships: Membership[] = [];
  for (let i = 0; i < size; i += 1) {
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

export const benchLocks = [lock('list', 'list_3'), lock('project', 'proj_2')];

/** The snapshot as the read model holds it, with a list lock and a project lock. */
export function rawOf(snapshot: BaseSnapshot): ReadModelRaw {
  return {
    tasks: snapshot.tasks.filter((t) => t.deletedAt === null),
    deletedTasks: snapshot.tasks.filter((t) => t.deletedAt !== null),
    memberships: snapshot.memberships,
    lists: snapshot.lists,
    projects: snapshot.projects,
    listProjects: snapshot.listProjects,
    locks: benchLocks,
    shares: [],
  };
}
