// A window's own lock write reaches its read model: the read base carries no
// device rows, so the commit itself has the model read them again.
import { describe, expect, it } from 'vitest';
import { ensureD031Commands } from '../commands/families/workspace-family';
import { appsOnStore } from './testing/app-on-store';

const windows = appsOnStore();

describe('own lock commits', () => {
  it('shows the new lock row in the read model without a reload', async () => {
    const w = await windows.open([{ kind: 'list.insert', row: { id: 'L1', title: 'Diary', order: 0 } }]);
    ensureD031Commands(w.app.commands, { get: () => ({ hasPin: true }) });
    const outcome = await w.app.commands.run('workspace.lock', { id: 'L1' });
    expect(outcome.ok).toBe(true);
    await w.app.readModel.settled();
    expect(w.app.readModel.store.getState().raw.locks).toEqual([{ entityType: 'list', entityId: 'L1' }]);
  });
});
