// @vitest-environment jsdom
// The restore confirmation in the main window on a real store, for a backup
// the controller checked: what it says is lost and kept, the sync it offers
// while changes wait, and a cancel that keeps the file for another try.
import { act, cleanup, configure, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../../app/AppRoot';
import { appsOnStore } from '../../../app/testing/app-on-store';
import { backupBytes, buildBackup } from '../../../backup/backup-document';
import { backupController } from '../../../backup/backup-controller';
import { WindowTree } from '../../../shell/mount-window';

afterEach(cleanup);
configure({ asyncUtilTimeout: 30_000 });

describe('the restore confirmation', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  it.each([
    ['nothing waits to sync', 0, ['Everything now in this device is deleted and replaced.', 'Your settings and PIN stay as they are.'], false],
    ['three changes wait to sync', 3, [
      '3 changes haven’t synced yet and will be lost.', 'Everything now in this device is deleted and replaced.', 'Your settings and PIN stay as they are.',
    ], true],
  ])('when %s', async (_label, pending, consequences, syncOffered) => {
    const w = await store.open([
      { kind: 'list.insert', row: { id: 'l_home', title: 'Home', order: 0 } },
      { kind: 'task.insert', row: { id: 't_water', listId: 'l_home', title: 'Water the plants', order: 0 } },
    ]);
    const doc = await buildBackup(w.repos, { now: '2026-03-01T10:00:00.000Z', appVersion: '2.0.0', source: { kind: 'device', label: 'device' } });
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.ui.patch(pending > 0 ? { sync: 'pending', pending } : { sync: 'synced', pending: 0 }));
    const controller = backupController(w.app);
    await act(() => controller.offerFile({ name: 'mine.json', bytes: backupBytes(doc) }));
    const dialog = await screen.findByRole('alertdialog', { name: 'Replace everything in this device?' });
    expect([...dialog.querySelectorAll('.consequences li')].map((li) => li.textContent)).toEqual(consequences);
    expect(within(dialog).queryByRole('button', { name: 'Sync now' }) !== null).toBe(syncOffered);
    act(() => within(dialog).getByRole('button', { name: 'Cancel' }).click());
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(controller.store.getState().file?.name).toBe('mine.json');
  });
});
