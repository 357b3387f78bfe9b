import { describe, expect, it, vi } from 'vitest';
import type { LockRow } from '../../core/access/lock-sets';
import type { BaseSnapshot, ReadBase, ReadBaseState } from './read-base';
import { createReadModel } from './read-model';
import { lock, makeList, makeTask } from './test-records';

const emptyBase: BaseSnapshot = { tasks: [], memberships: [], lists: [], projects: [], listProjects: [], tags: [] };

// A read base whose next snapshot the test sets, and whose store bumps its version as the real one does.
function fakeReadBase(initial: Partial<BaseSnapshot>) {
  let next: BaseSnapshot = { ...emptyBase, ...initial };
  let state: ReadBaseState = { snapshot: emptyBase, loaded: false, version: 0, optimistic: false };
  const listeners = new Set<(s: ReadBaseState, p: ReadBaseState) => void>();
  const set = (patch: Partial<ReadBaseState>) => {
    const previous = state;
    state = { ...state, ...patch, version: state.version + 1 };
    for (const l of [...listeners]) l(state, previous);
  };
  const take = async () => set({ snapshot: next, loaded: true, optimistic: false });
  const base = {
    store: {
      getState: () => state,
      subscribe: (l: (s: ReadBaseState, p: ReadBaseState) => void) => (listeners.add(l), () => void listeners.delete(l)),
    },
    load: vi.fn(take),
    reload: vi.fn(take),
    refresh: vi.fn(take),
  } satisfies ReadBase;
  return {
    base,
    setNext: (snapshot: Partial<BaseSnapshot>) => void (next = { ...emptyBase, ...snapshot }),
    pushOptimistic: (snapshot: Partial<BaseSnapshot>) => set({ snapshot: { ...emptyBase, ...snapshot }, optimistic: true }),
  };
}

function setup(initial: Partial<BaseSnapshot> = {}, locks: LockRow[] = []) {
  const readBase = fakeReadBase(initial);
  const repos = {
    locks: { list: vi.fn(async () => locks) },
    // Share rows arrive as SQL columns; a role this build does not know must not read as ownership.
    shares: {
      list: vi.fn(async (): Promise<unknown[]> => [
        { entity: 'list', entity_id: 'l1', role: 'editor', status: 'active', title: 'Team' },
        { entity: 'list', entity_id: 'l2', role: 'admin', status: 'active', title: 'Odd' },
      ]),
    },
  };
  let handler: ((payload: unknown) => void) | undefined;
  const bus = {
    on: vi.fn((_event: 'data:changed', h: (payload: unknown) => void) => ((handler = h), () => (handler = undefined))),
    emit: vi.fn(),
  };
  let flags = { hasPin: true, unlocked: true };
  const sessionListeners = new Set<() => void>();
  const session = {
    get: () => flags,
    subscribe: (l: () => void) => (sessionListeners.add(l), () => void sessionListeners.delete(l)),
  };
  const frames: (() => void)[] = [];
  const log = vi.fn();
  const readModel = createReadModel({ repos, bus, session, readBase: readBase.base, scheduleFrame: (run) => void frames.push(run), log });
  return {
    readModel, readBase, repos, bus, log, frames,
    deliver: (payload: unknown) => handler?.(payload),
    runFrames: () => frames.splice(0).forEach((run) => run()),
    setSession: (next: typeof flags) => ((flags = next), sessionListeners.forEach((l) => l())),
  };
}

const world = {
  lists: [makeList({ id: 'l1' }), makeList({ id: 'l2' })],
  tasks: [makeTask({ id: 'a' }), makeTask({ id: 'b', listId: 'l2' })],
  memberships: [{ taskId: 'a', listId: 'l1', order: 0 }, { taskId: 'b', listId: 'l2', order: 0 }],
};

describe('createReadModel', () => {
  it('loads the read base with locks and shares into one model', async () => {
    const t = setup(world);
    await t.readModel.load();
    const { loaded, model } = t.readModel.store.getState();
    expect(loaded).toBe(true);
    expect(model.tasks.map((r) => r.task.id)).toEqual(['a', 'b']);
    expect(model.access.shares.listRole.get('l1')).toBe('editor');
    expect(model.access.shares.listRole.get('l2')).toBe('viewer');
    expect(t.readBase.base.load).toHaveBeenCalledTimes(1);
  });

  it('coalesces the change events of one frame into one refetch', async () => {
    const t = setup(world);
    await t.readModel.load();
    t.repos.locks.list.mockClear();
    t.deliver({ entities: ['task'], taskIds: ['a'], v: 1, from: 'w2' });
    t.deliver({ entities: ['list'], v: 1, from: 'w2' });
    t.deliver({ entities: ['comment'], v: 1, from: 'w3' });
    expect(t.readBase.base.refresh).not.toHaveBeenCalled();
    t.runFrames();
    await t.readModel.settled();
    expect(t.readBase.base.refresh).toHaveBeenCalledTimes(1);
    expect(t.readBase.base.refresh).toHaveBeenCalledWith({ entities: ['task', 'list', 'comment'] });
    // The read base's own version bump during the refresh queues nothing more.
    expect(t.repos.locks.list).toHaveBeenCalledTimes(1);
  });

  it('re-reads the device rows for a smart-list change and takes the refreshed base', async () => {
    const t = setup(world);
    await t.readModel.load();
    t.readBase.setNext({ ...world, tasks: [makeTask({ id: 'a', title: 'renamed' })] });
    t.deliver({ entities: ['smart_list'] });
    t.runFrames();
    await t.readModel.settled();
    expect(t.readBase.base.refresh).toHaveBeenCalledWith({ entities: ['smart_list'] });
    expect(t.repos.locks.list).toHaveBeenCalledTimes(2);
    expect(t.readModel.get().tasks.map((r) => r.task.title)).toEqual(['renamed']);
  });

  it.each([
    ['an entity no model part reads', { entities: ['device_meta'] }, false],
    ['a payload without entities', { taskIds: ['a'] }, true],
    ['entities that are not strings', { entities: [3] }, true],
  ])('ignores %s', async (_label, payload, logged) => {
    const t = setup(world);
    await t.readModel.load();
    t.deliver(payload);
    expect(t.frames).toHaveLength(0);
    expect(t.log.mock.calls.some(([m]) => m === '[readModel] ignored an invalid data:changed payload')).toBe(logged);
  });

  it.each([
    ['by-id changes in one frame as one by-id read', [{ entities: ['task'], byId: { taskIds: ['a'] } },
      { entities: ['task'], byId: { taskIds: ['b'], listIds: ['l1'] } }],
    { entities: ['task'], byId: { taskIds: ['a', 'b'], listIds: ['l1'] } }],
    ['a by-id change beside a whole one as a whole read', [{ entities: ['task'], byId: { taskIds: ['a'] } }, { entities: ['list'] }],
      { entities: ['task', 'list'] }],
    ['a by-id claim it cannot read as a whole read', [{ entities: ['task'], byId: { taskIds: 'a' } }], { entities: ['task'] }],
  ])('reads %s', async (_label, payloads, refreshed) => {
    const t = setup(world);
    await t.readModel.load();
    for (const payload of payloads) t.deliver(payload);
    t.runFrames();
    await t.readModel.settled();
    expect(t.readBase.base.refresh.mock.calls).toEqual([[refreshed]]);
  });

  it('hides locked lists at once when the session locks, without a refetch', async () => {
    const t = setup(world, [lock('list', 'l2')]);
    await t.readModel.load();
    t.repos.locks.list.mockClear();
    const before = t.readModel.get();
    const seen = vi.fn();
    t.readModel.subscribe(seen);
    t.setSession({ hasPin: true, unlocked: false });
    const after = t.readModel.get();
    expect(after).not.toBe(before);
    expect(after.lists.map((l) => l.hidden)).toEqual([false, true]);
    expect(after.tasks.map((r) => r.task.id)).toEqual(['a']);
    expect(seen).toHaveBeenCalledTimes(1);
    await t.readModel.settled();
    expect(t.repos.locks.list).not.toHaveBeenCalled();
    expect(t.readBase.base.refresh).not.toHaveBeenCalled();
  });

  it('keeps the last model and sets error when a refetch fails', async () => {
    const t = setup(world);
    await t.readModel.load();
    const before = t.readModel.get();
    t.readBase.base.refresh.mockRejectedValueOnce(new Error('disk gone'));
    t.deliver({ entities: ['task'] });
    t.runFrames();
    await t.readModel.settled();
    expect(t.readModel.get()).toBe(before);
    expect(t.readModel.store.getState()).toMatchObject({ error: true, pending: false });
    expect(t.log).toHaveBeenCalledWith('[readModel] a refetch failed; the window keeps its last committed data', expect.any(Error));
  });

  it('shows a task created in this window before its commit finishes', async () => {
    const t = setup(world);
    await t.readModel.load();
    t.readBase.pushOptimistic({ ...world, tasks: [...world.tasks, makeTask({ id: 'new' })] });
    expect(t.readModel.get().tasks.map((r) => r.task.id)).toEqual(['a', 'b', 'new']);
    expect(t.readModel.store.getState().pending).toBe(false);
  });

  it('refetches after a committed read base that was not optimistic', async () => {
    const t = setup(world);
    await t.readModel.load();
    t.readBase.setNext({ ...world, tasks: [world.tasks[0]] });
    await t.readBase.base.reload();
    await t.readModel.settled();
    expect(t.readModel.get().tasks.map((r) => r.task.id)).toEqual(['a']);
  });

  it('announces its own commits on the bus and refetches the touched groups at once', async () => {
    const t = setup(world);
    await t.readModel.load();
    await t.readModel.committed({ entities: ['comment'], taskIds: ['a'] });
    expect(t.bus.emit).toHaveBeenCalledWith('data:changed', { entities: ['comment'], taskIds: ['a'] });
    expect(t.readBase.base.refresh).toHaveBeenCalledWith({ entities: ['comment'] });
  });

  it('stores nothing after dispose', async () => {
    const t = setup(world);
    await t.readModel.load();
    const before = t.readModel.get();
    t.readModel.dispose();
    t.setSession({ hasPin: true, unlocked: false });
    t.deliver({ entities: ['task'] });
    t.readBase.pushOptimistic({ tasks: [] });
    expect(t.readModel.get()).toBe(before);
    expect(t.frames).toHaveLength(0);
  });
});
