// The start step's import on a real store: it replaces the store at once only
// while the store holds nothing of the user's, and a task added by another
// window while the file is checked stops the commit.
import { describe, expect, it } from 'vitest';
import type { WriteOp } from '../commands/store-shapes';
import { appsOnStore } from '../app/testing/app-on-store';
import { backupController, type PickedBackup } from '../backup/backup-controller';
import { emptyStoreJob, NOT_EMPTY } from '../backup/empty-store-gate';
import { createImportRunner } from '../backup/import-runner';
import { importSession } from '../backup/import-session';
import { twoTaskBackupBytes } from '../backup/testing/two-task-backup';
import { rows } from '../store/testing/fixtures';
import { importOrAsk } from './wizard-import';

const store = appsOnStore();
const NOW = '2026-03-01T10:00:00.000Z';

/** A backup of a store holding one list with two tasks. */
async function backupFile(): Promise<PickedBackup> {
  return { name: 'mine.json', bytes: await twoTaskBackupBytes(store, NOW) };
}

const liveTitles = (w: { executor: Parameters<typeof rows>[0] }) =>
  rows(w.executor, 'SELECT title FROM tasks WHERE deleted_at IS NULL ORDER BY title').then((r) => r.map((x) => x.title));

describe('the wizard import gate', () => {
  // What counts as the user's data: a default list alone does not, anything else the user made does.
  it.each<[string, WriteOp[], 'started' | 'asked']>([
    ['an empty store', [], 'started'],
    ['only the default list', [{ kind: 'list.insert', row: { id: 'l_def', title: 'My tasks', order: 0, isDefault: true } }], 'started'],
    ['one task in the default list', [
      { kind: 'list.insert', row: { id: 'l_def', title: 'My tasks', order: 0, isDefault: true } },
      { kind: 'task.insert', row: { id: 't_own', listId: 'l_def', title: 'Call the bank', order: 0 } },
    ], 'asked'],
    ['a list of the user', [{ kind: 'list.insert', row: { id: 'l_work', title: 'Work', order: 0 } }], 'asked'],
    ['a project', [{ kind: 'project.insert', row: { id: 'p_house', name: 'House', order: 0 } }], 'asked'],
  ])('%s', async (_label, seed, expected) => {
    const file = await backupFile();
    const w = await store.open(seed);
    const before = await liveTitles(w);
    expect(await importOrAsk(w.app, { kind: 'backup', picked: file })).toBe(expected);
    const runner = importSession.current(w.app);
    if (expected === 'asked') {
      // Nothing runs: the restore waits for the confirmation with the file held.
      expect(runner).toBeNull();
      await expect.poll(() => w.app.ui.get().overlay).toEqual({ type: 'restoreConfirm' });
      expect(backupController(w.app).store.getState().file?.name).toBe('mine.json');
      expect(await liveTitles(w)).toEqual(before);
      return;
    }
    await expect.poll(() => runner?.getView().phase).toBe('completed');
    importSession.end(w.app);
    expect(await liveTitles(w)).toEqual(['Fix the gate', 'Water the plants']);
  });

  it('refuses the commit when another window added a task while the file was checked', async () => {
    const file = await backupFile();
    const w = await store.open([]);
    const peer = await w.peer('task-1');
    store.afterTest(peer.close);
    const job = backupController(w.app).restoreJob(file);
    const racing = {
      stage: async (progress: (done: number, total: number) => void, signal: AbortSignal) => {
        const facts = await job.stage(progress, signal);
        await peer.repos.apply([
          { kind: 'list.insert', row: { id: 'l_def', title: 'My tasks', order: 0, isDefault: true } },
          { kind: 'task.insert', row: { id: 't_own', listId: 'l_def', title: 'Call the bank', order: 0 } },
        ], { now: NOW, origin: 'command' });
        return facts;
      },
      commit: job.commit,
    };
    const runner = createImportRunner({ file: file.name, job: emptyStoreJob(racing, w.app.readModel), now: () => new Date(NOW), report: () => undefined });
    expect(await runner.start()).toBe('failed');
    expect(runner.getView().failure?.code).toBe(NOT_EMPTY);
    expect(await liveTitles(w)).toEqual(['Call the bank']);
  });
});
