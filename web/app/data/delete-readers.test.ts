import { describe, expect, it } from 'vitest';
import { ensureD031Commands } from '../../commands/families/workspace-family';
import { buildWorkspaceModel, type ReadModelRaw } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeProject, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { WriteOp } from '../../commands/store-shapes';
import { readD031DeleteConfirmation, readD031DeleteTimer, type DeleteReaderApp } from './delete-readers';
import { appsOnStore } from '../testing/app-on-store';

/** A reader app over in-memory rows, its session locked with a PIN. */
function memoryApp(raw: ReadModelRaw, overlay: Record<string, unknown> | null = null): DeleteReaderApp {
  const snapshot = { tasks: raw.tasks, memberships: raw.memberships, lists: raw.lists, projects: raw.projects, listProjects: raw.listProjects, tags: [] };
  const model = buildWorkspaceModel(raw, { hasPin: true, unlocked: false });
  return {
    data: { snapshot: () => snapshot },
    readModel: { get: () => model },
    ui: { get: () => ({ overlay }) },
    repos: null,
    platform: { storage: null as never, ids: null as never }, // the readers here never reach the device id
  };
}

describe('delete confirmation', () => {
  // Project P holds its own list l1 and shares l2 with project Q; l3 is locked.
  const rows = () => makeRaw({
    lists: [makeList({ id: 'l1', title: 'Mine' }), makeList({ id: 'l2', title: 'Shared' }), makeList({ id: 'l3' })],
    projects: [makeProject({ id: 'P' }), makeProject({ id: 'Q' })],
    listProjects: [{ listId: 'l1', projectId: 'P' }, { listId: 'l2', projectId: 'P' }, { listId: 'l2', projectId: 'Q' }],
    tasks: [makeTask({ id: 'a' }), makeTask({ id: 'b', listId: 'l2' }), makeTask({ id: 'c', listId: 'l3' })],
    locks: [lock('list', 'l3')],
  });

  it('answers both null for a record that is not live', () => {
    expect(readD031DeleteConfirmation(memoryApp(rows()), 'deleteList', 'nope', {}, {})).toEqual({ list: null, project: null });
    expect(readD031DeleteConfirmation(memoryApp(rows()), 'deleteProject', 'l1', {}, {})).toEqual({ list: null, project: null });
  });

  it('describes a project delete with its own and its shared lists', () => {
    const { project } = readD031DeleteConfirmation(memoryApp(rows(), { busy: true }), 'deleteProject', 'P', {}, {});
    expect(project).toMatchObject({
      unavailable: false, busy: true, error: null, choice: 'keep',
      facts: { name: 'P', offerChoice: true, exclusiveCount: 1, exclusiveTaskCount: 1, sharedListNames: ['Shared'], exclusiveListIds: ['l1'] },
    });
    expect(project?.confirmation).toEqual(expect.any(Object));
  });

  // A delete would reach into a locked list: the dialog must not show what it holds.
  it.each<[string, ReadModelRaw]>([
    ['the list itself is locked', rows()],
    ['a task of the list is also in a locked list', { ...rows(), memberships: [...rows().memberships, { taskId: 'c', listId: 'l1', order: 1 }] }],
  ])('is unavailable when %s', (label, raw) => {
    const id = label.startsWith('the list') ? 'l3' : 'l1';
    const { list } = readD031DeleteConfirmation(memoryApp(raw), 'deleteList', id, { c: 2 }, {});
    expect(list).toMatchObject({ confirmation: null, unavailable: true, error: true, facts: { deletedCount: 0, keptCount: 0, hasSubOrFiles: false } });
  });
});

describe('delete readers on the store', () => {
  const store = appsOnStore();

  // List A holds root r (with subtask s, only in A) and q (also in B).
  const seed: WriteOp[] = [
    { kind: 'list.insert', row: { id: 'A', title: 'Errands', order: 0 } },
    { kind: 'list.insert', row: { id: 'B', title: 'Home', order: 1 } },
    { kind: 'task.insert', row: { id: 'r', listId: 'A', title: 'r' } },
    { kind: 'task.insert', row: { id: 's', listId: 'A', title: 's', parentId: 'r' } },
    { kind: 'task.insert', row: { id: 'q', listId: 'A', title: 'q' } },
    { kind: 'task.setLists', taskId: 'r', listIds: ['A'] },
    { kind: 'task.setLists', taskId: 'q', listIds: ['A', 'B'] },
    { kind: 'comment.insert', row: { id: 'cmt_1', taskId: 'q', body: 'note' } },
  ];

  async function opened() {
    const w = await store.open(seed);
    return w;
  }

  it('deletes the list with the confirmation and timer it read', async () => {
    const { app, repos } = await opened();
    const comments = await repos.comments.countsByTask();
    const { list } = readD031DeleteConfirmation(app, 'deleteList', 'A', comments, {});
    expect(list?.facts).toEqual({ listId: 'A', name: 'Errands', deletedCount: 1, keptCount: 1, hasSubOrFiles: true, keptProjects: false });
    const timer = await readD031DeleteTimer(app, list?.confirmation);
    expect(timer).toBeNull();
    ensureD031Commands(app.commands);
    const outcome = await app.commands.run('list.delete', { listId: 'A', confirmation: list?.confirmation, timer });
    expect(outcome.ok).toBe(true);
    const live = app.data.snapshot().tasks.filter((t) => t.deletedAt === null).map((t) => [t.id, t.listId]);
    expect(live).toEqual([['q', 'B']]);
  });

  it('refuses the timer read once a comment was added since the dialog opened', async () => {
    const { app, repos } = await opened();
    const { list } = readD031DeleteConfirmation(app, 'deleteList', 'A', await repos.comments.countsByTask(), {});
    await repos.comments.add({ taskId: 'r', body: 'late' });
    await expect(readD031DeleteTimer(app, list?.confirmation)).rejects.toThrow('command refused: list.notFound');
  });

  it('hands over the running timer with the device id', async () => {
    const { app, repos } = await opened();
    const state = {
      taskId: 'r', state: 'running' as const, sessionStartedAt: '2026-03-10T14:00:00.000Z', segmentStartedAt: '2026-03-10T14:00:00.000Z',
      bankedS: 0, pausedAt: null, pauseReason: null, idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: null,
    };
    await repos.timer.set(state);
    const { project } = readD031DeleteConfirmation(app, 'deleteProject', 'A', {}, {});
    expect(project).toBeNull();
    expect(await readD031DeleteTimer(app, null)).toEqual({ state: expect.objectContaining({ taskId: 'r' }), deviceId: expect.stringMatching(/^dev_/) });
  });

  it('fails without an open workspace', async () => {
    await expect(readD031DeleteTimer({ ...memoryApp(makeRaw({})), repos: null }, null)).rejects.toThrow('No open workspace');
  });
});
