import { describe, expect, it, vi } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeRaw, makeTask, share } from '../../commands/read-model/test-records';
import { runBulkCommand, type BulkCommandApp } from './bulk-command';
import type { SelectionState } from './bulk-selection-app';

// a and b are the user's; v sits in a list shared read-only.
function harness(selected: string[], run: BulkCommandApp['commands']['run'] = async () => ({ ok: true })) {
  const model = buildWorkspaceModel(
    makeRaw({
      lists: [makeList({ id: 'l1' }), makeList({ id: 'ro' })],
      shares: [share('list', 'ro', 'viewer')],
      tasks: [makeTask({ id: 'a' }), makeTask({ id: 'b' }), makeTask({ id: 'v', listId: 'ro' })],
    }),
    { hasPin: false, unlocked: true },
  );
  let state: SelectionState & { overlay?: null } = { route: { view: 'workspace', list: 'all' }, selectMode: true, selection: new Set(selected) };
  const app = {
    readModel: { get: () => model },
    ui: { getState: () => state, setState: (patch: Partial<typeof state>) => void (state = { ...state, ...patch }) },
    hidesDone: () => false,
    commands: { run: vi.fn(run) },
    prepareBulk: vi.fn(async () => ({ timer: { state: null, deviceId: 'dev' } })),
    feedback: { error: vi.fn(() => 'toast'), dismiss: vi.fn() },
    reloadTimer: vi.fn(),
  };
  return { app, state: () => state };
}

describe('runBulkCommand', () => {
  it('deletes the writable tasks and keeps a read-only one selected with an error', async () => {
    const t = harness(['a', 'v', 'b']);
    expect(await runBulkCommand(t.app, 'delete')).toBe(false);
    expect(t.app.commands.run).toHaveBeenCalledWith('bulk.delete', expect.objectContaining({ taskIds: ['a', 'b'], timer: { state: null, deviceId: 'dev' } }));
    expect([...t.state().selection]).toEqual(['v']);
    expect(t.state()).toMatchObject({ selectMode: true, overlay: null });
    expect(t.app.reloadTimer).toHaveBeenCalled();
    expect(t.app.feedback.error).toHaveBeenCalledWith({ key: 'admin.err.generic', group: 'bulk:delete' });
  });

  it('reopens with the todo status and clears select mode when all were handled', async () => {
    const t = harness(['a']);
    expect(await runBulkCommand(t.app, 'reopen')).toBe(true);
    expect(t.app.commands.run).toHaveBeenCalledWith('bulk.status', expect.objectContaining({ taskIds: ['a'], status: 'todo' }));
    expect(t.state()).toMatchObject({ selectMode: false });
    expect(t.app.feedback.error).not.toHaveBeenCalled();
  });

  it('keeps every task selected and offers a retry when the command fails', async () => {
    const t = harness(['a', 'v'], async () => ({ ok: false, toastId: 'own' }));
    expect(await runBulkCommand(t.app, 'done')).toBe(false);
    expect(t.app.feedback.dismiss).toHaveBeenCalledWith('own');
    expect([...t.state().selection].sort()).toEqual(['a', 'v']);
    expect(t.app.feedback.error).toHaveBeenCalledWith(expect.objectContaining({ group: 'bulk:done', retry: expect.any(Function) }));
  });

  it('runs nothing when only read-only tasks are selected', async () => {
    const t = harness(['v']);
    expect(await runBulkCommand(t.app, 'tags', { tagIds: ['tg_x'] })).toBe(false);
    expect(t.app.commands.run).not.toHaveBeenCalled();
    expect(t.app.feedback.error).toHaveBeenCalledWith({ key: 'admin.err.generic', group: 'bulk:tags' });
  });
});
