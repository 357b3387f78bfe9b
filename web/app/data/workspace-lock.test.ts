import { describe, expect, it, vi } from 'vitest';
import type { WriteOp } from '../../commands/store-shapes';
import { appsOnStore } from '../testing/app-on-store';
import { lockWorkspaceItem } from './workspace-lock';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'A', title: 'Diary' } },
  { kind: 'project.insert', row: { id: 'P', name: 'Health' } },
];

/** A session with a PIN; `pinAfter` is what it answers once the first check has passed. */
function pinSession(pinAfter = true) {
  let asked = 0;
  return { get: () => ({ hasPin: asked++ === 0 || pinAfter }), lockNow: vi.fn(async () => {}) };
}

describe('lockWorkspaceItem', () => {
  const store = appsOnStore();

  async function opened() {
    const w = await store.open(seed);
    const locks = async () => (await w.repos.locks.list()).map((l) => `${l.entityType}:${l.entityId}`);
    const toasts = () => w.app.feedback.store.getState().toasts.map((t) => ({ key: t.key, tone: t.tone, params: t.params, icon: t.icon }));
    return { ...w, locks, toasts };
  }

  it('answers need-pin without a PIN and runs no command', async () => {
    const { app, locks } = await opened();
    expect(await lockWorkspaceItem(app, 'A')).toBe('need-pin');
    expect(app.commands.has('workspace.lock')).toBe(false);
    expect(await locks()).toEqual([]);
  });

  it.each([
    ['a list', 'A', 'list:A', 'toast.listLocked', 'Diary'],
    ['a project', 'P', 'project:P', 'toast.projectLocked', 'Health'],
  ])('locks %s and then the whole session', async (_label, id, row, key, name) => {
    const w = await opened();
    const session = pinSession();
    expect(await lockWorkspaceItem({ ...w.app, session }, id)).toBe('locked');
    expect(await w.locks()).toEqual([row]);
    expect(session.lockNow).toHaveBeenCalledTimes(1);
    expect(w.toasts()).toEqual([{ key, tone: 'info', params: { name }, icon: 'sec.lock' }]);
  });

  it('fails quietly for an item that is not there', async () => {
    const w = await opened();
    const session = pinSession();
    expect(await lockWorkspaceItem({ ...w.app, session }, 'gone')).toBe('failed');
    expect(session.lockNow).not.toHaveBeenCalled();
    expect(w.toasts()).toEqual([]);
  });

  it('warns once and leaves the session when the PIN went away before the lock was written', async () => {
    const w = await opened();
    const session = pinSession(false);
    expect(await lockWorkspaceItem({ ...w.app, session }, 'A')).toBe('failed');
    expect(await w.locks()).toEqual([]);
    expect(session.lockNow).not.toHaveBeenCalled();
    expect(w.toasts()).toEqual([{ key: 'admin.err.generic', tone: 'warning', params: {}, icon: undefined }]);
  });
});
