// The first load of a window's read model over a 10,000-task store through
// the real plugin (its harness), against reading the same task rows with
// one raw query; Vitest prints the ratio between them (aim: at most 2x).
import { afterAll, bench, describe } from 'vitest';
import { startHarness } from '../web/store/testing/harness-executor';
import { seededStore, workspaceOver } from './workspace';

const harness = startHarness();
afterAll(() => harness.stop());

const store = await seededStore(harness, 10_000);

describe('first load of a 10,000-task workspace', () => {
  bench('read model load (tasks, memberships, lists, projects, tags, locks, shares)', async () => {
    const w = await workspaceOver(store, 10_000);
    if (w.readModel.get().tasks.length !== 10_000) throw new Error('the load missed tasks');
    w.runtime.commands.dispose();
    w.readModel.dispose();
  }, { iterations: 8 });

  bench('baseline: one raw SELECT of every task', async () => {
    await store.db.select('SELECT * FROM tasks');
  }, { iterations: 8 });
});
