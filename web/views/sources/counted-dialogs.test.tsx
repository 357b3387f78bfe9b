// @vitest-environment jsdom
// The dialogs that count unsynced work before they act: each counts once when
// it opens, then shows what the count found. The host answers at the
// platform's invoke seam: an empty failed-writes journal, a copy that cannot
// be opened.
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { DataSourcesOverlay } from './DataSourcesOverlay';

afterEach(cleanup);

const server = { id: 'ds_a1', kind: 'server', label: 'Office', url: 'https://tasks.example.org' };

async function openDialog(overlay: Record<string, unknown>, bound: boolean) {
  const reads: string[] = [];
  const app = bareApp('main', {
    invoke: async (command: string) => {
      reads.push(command);
      if (command === 'plugin:nivora-db|journal_read') return [];
      throw new Error('no such file');
    },
  });
  app.platform.storage.write('nivora.pref.dataSources', [server]);
  if (bound) app.platform.storage.write('nivora.pref.localSyncTargetId', server.id);
  app.ui.patch({ overlay });
  render(<AppRoot container={app}><DataSourcesOverlay /></AppRoot>);
  return reads;
}

const settle = async () => {
  for (let i = 0; i < 5; i += 1) await act(async () => undefined);
};

describe('counted data-source dialogs', () => {
  it.each([
    ['re-sync', { type: 'resync' }, true, 'srcResync', 'Re-sync'],
    ['stop syncing', { type: 'syncUnbind', arg: server.id }, true, 'srcUnbind', 'Stop syncing'],
    ['removing a server whose copy cannot be read', { type: 'removeServer', arg: server.id }, false, 'srcRemove', 'Unsynced changes may be lost.'],
  ])('%s counts when it opens, then waits for the person', async (_label, overlay, bound, confirm, text) => {
    const reads = await openDialog(overlay, bound);
    const journalReads = () => reads.filter((c) => c === 'plugin:nivora-db|journal_read').length;
    await settle();
    const counted = journalReads();
    expect(document.querySelector(`[data-act=${confirm}]`)?.getAttribute('aria-busy')).not.toBe('true');
    expect(document.body.textContent).toContain(text);
    await settle();
    expect(journalReads()).toBe(counted);
  });

  it('offers to open a server whose count is uncertain instead of syncing it', async () => {
    await openDialog({ type: 'removeServer', arg: server.id }, false);
    await settle();
    expect(document.querySelector('[data-act=srcSyncFirst]')?.textContent).toBe('Open it to sync');
  });
});
