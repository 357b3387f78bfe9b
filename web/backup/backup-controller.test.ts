// The backup page's controller on a real store: what a picked file turns into
// before any confirmation, and the confirmed restore that follows.
import { describe, expect, it } from 'vitest';
import { appsOnStore } from '../app/testing/app-on-store';
import { rows } from '../store/testing/fixtures';
import { backupController, maxBackupBytes, type BackupResult } from './backup-controller';
import { twoTaskBackupBytes } from './testing/two-task-backup';

const store = appsOnStore();
const NOW = '2026-03-01T10:00:00.000Z';

async function backupText(): Promise<string> {
  return new TextDecoder().decode(await twoTaskBackupBytes(store, NOW));
}

const utf8 = (text: string) => new TextEncoder().encode(text);
/** The backup padded with blanks to `size` bytes: still the same backup. */
const padded = (text: string, size: number) => utf8(text + ' '.repeat(size - utf8(text).length));

describe('a picked backup file', () => {
  it.each<[string, (backup: string) => Uint8Array, BackupResult | null]>([
    ['a backup of this program', utf8, null],
    ['a backup of exactly the largest size read', (b) => padded(b, maxBackupBytes), null],
    ['one byte over the largest size', (b) => padded(b, maxBackupBytes + 1), 'tooLarge'],
    ['bytes that are not UTF-8', () => Uint8Array.of(0x7b, 0xff, 0xfe, 0x7d), 'invalid'],
    ['a backup of a later version', (b) => utf8(JSON.stringify({ ...JSON.parse(b), version: 3 })), 'newer'],
    ['some other JSON', () => utf8('{"hello":"world"}'), 'invalid'],
  ])('%s', async (_label, bytesOf, expected) => {
    const bytes = bytesOf(await backupText());
    const w = await store.open([]);
    const controller = backupController(w.app);
    await controller.offerFile({ name: 'mine.json', bytes });
    const state = controller.store.getState();
    expect(state.result).toBe(expected);
    expect(state.checking).toBeNull();
    expect(state.file?.name ?? null).toBe(expected === null ? 'mine.json' : null);
    expect(w.app.ui.get().overlay).toEqual(expected === null ? { type: 'restoreConfirm' } : null);
  }, 30_000);

  it('is restored once confirmed, replacing the tasks and dropping the held file', async () => {
    const bytes = utf8(await backupText());
    const w = await store.open([
      { kind: 'list.insert', row: { id: 'l_old', title: 'Old', order: 0 } },
      { kind: 'task.insert', row: { id: 't_old', listId: 'l_old', title: 'Gone after the restore', order: 0 } },
    ]);
    const controller = backupController(w.app);
    await controller.offerFile({ name: 'mine.json', bytes });
    await controller.confirmRestore(false);
    expect(controller.store.getState()).toMatchObject({ result: 'restored', file: null, restored: { count: 2, sharedSkipped: 0 }, restoring: false });
    expect(w.app.ui.get().overlay).toBeNull();
    const live = await rows(w.executor, 'SELECT title FROM tasks WHERE deleted_at IS NULL ORDER BY title');
    expect(live.map((r) => r.title)).toEqual(['Fix the gate', 'Water the plants']);
  });
});
