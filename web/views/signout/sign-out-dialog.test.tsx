// @vitest-environment jsdom
// The sign-out dialog in a window on a server source, through the real
// sign-out operations: the host is faked at its invoke only.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { z } from 'zod';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { registerHostReplicaHooks } from '../../sync/engine/testing-replica-hooks';
import { SignOutOverlayBody } from './SignOutOverlayBody';

afterEach(cleanup);

type Host = { journal: unknown; replicaRemoval: 'ok' | 'fails'; calls: string[] };

function mount(overlay: Record<string, unknown>, ui: Record<string, unknown> = {}) {
  const host: Host = { journal: [], replicaRemoval: 'ok', calls: [] };
  const invoke = async (command: string) => {
    host.calls.push(command);
    if (command === 'plugin:nivora-db|journal_read') return host.journal;
    if (command === 'plugin:nivora-db|remove_replica' && host.replicaRemoval === 'fails') throw new Error('busy');
    return null;
  };
  const app = bareApp('main', { invoke, source: { kind: 'server', id: 'ds_h1', label: 'Home', url: 'https://tasks.example.org' } });
  registerHostReplicaHooks(app.platform, { id: 'ds_h1', url: 'https://tasks.example.org' });
  render(<AppRoot container={app}><SignOutOverlayBody /></AppRoot>);
  act(() => app.ui.patch({ ...ui, overlay: { type: 'signOut', ...overlay } }));
  const activeSource = () => app.platform.storage.read('nivora.pref.activeSourceId', z.string(), 'ds_h1');
  return { app, host, activeSource };
}

const button = (name: string | RegExp) => screen.getByRole('button', { name });
const blocked = (el: HTMLElement) => (el as HTMLButtonElement).disabled || el.getAttribute('aria-disabled') === 'true';

describe('the sign-out dialog', () => {
  it('offline with 3 pending: says so, cannot sync first, warns of the loss, and still signs out', async () => {
    const { app, host, activeSource } = mount({ pending: 3, failed: 0 }, { sync: 'offline' });
    expect(screen.getByRole('alertdialog').textContent).toContain('Sign out of Server “Home”?');
    expect(screen.getByText('3 changes haven’t synced yet')).toBeTruthy();
    expect(screen.getByText(/You’re offline/)).toBeTruthy();
    const syncFirst = button('Sync, then sign out');
    expect(blocked(syncFirst)).toBe(true);
    expect(syncFirst.getAttribute('aria-description')).toBe('Syncing needs a connection');
    expect(screen.queryByText(/3 changes that haven’t synced will be lost/)).toBeNull();
    fireEvent.click(screen.getByRole('radio', { name: /Remove this device’s copy/ }));
    expect(screen.getByText(/3 changes that haven’t synced will be lost/)).toBeTruthy();
    fireEvent.click(button('Sign out'));
    await waitFor(() => expect(activeSource()).toBe('local'));
    expect(host.calls).toContain('plugin:nivora-db|remove_replica');
    app.disposeAll();
  });

  it('without pending or failed work shows no notice and no sync-first button', () => {
    const { app } = mount({ pending: 0, failed: 0 });
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.queryByText(/haven’t synced/)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Sync, then sign out' })).toBeNull();
    expect(blocked(button('Sign out'))).toBe(false);
    app.disposeAll();
  });

  it('blocks the sign-out while the failed writes cannot be counted, until a retry counts them', async () => {
    const { app, host } = mount({ pending: 0, failed: null });
    expect(screen.getByRole('alert').textContent).toContain('Couldn’t complete that. Try again.');
    expect(blocked(button('Sign out'))).toBe(true);
    host.journal = [{ id: 'j1' }, { id: 'j2' }];
    fireEvent.click(button('Try again'));
    await screen.findByText('2 edits couldn’t be saved');
    expect(blocked(button('Sign out'))).toBe(false);
    app.disposeAll();
  });

  it('says the source did not respond and keeps everything when the sync before signing out fails', async () => {
    const { app, activeSource } = mount({ pending: 2, failed: 0 });
    fireEvent.click(button('Sync, then sign out'));
    await screen.findByText(/Server “Home” didn’t respond\. Nothing is lost/);
    expect(activeSource()).toBe('ds_h1');
    app.disposeAll();
  });

  it('stays open with the generic error when a sign-out step fails', async () => {
    const { app, host, activeSource } = mount({ pending: 0, failed: 0 });
    host.replicaRemoval = 'fails';
    fireEvent.click(screen.getByRole('radio', { name: /Remove this device’s copy/ }));
    fireEvent.click(button('Sign out'));
    await screen.findByText('Couldn’t complete that. Try again.');
    expect(screen.getByRole('alertdialog')).toBeTruthy();
    expect(activeSource()).toBe('ds_h1');
    app.disposeAll();
  });

  it('cancel closes the overlay', () => {
    const { app } = mount({ pending: 0, failed: 0 });
    fireEvent.click(button('Cancel'));
    expect(app.ui.get().overlay).toBeNull();
    app.disposeAll();
  });
});
