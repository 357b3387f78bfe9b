// @vitest-environment jsdom
// The data-sources page in the settings shell of a bare window: renaming a
// server in its row, Escape ending only the renaming, opening a server that
// does not answer, and the callout of a sync that did not finish.
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { z } from 'zod';
import { AppRoot } from '../../app/AppRoot';
import { createApp, type SourceRef } from '../../app/app';
import { createDesktopPlatform } from '../../app/bridge/platform';
import { bareApp } from '../../app/testing/bare-app';
import { sourceSwitcherOf } from '../../sources/source-switcher-of';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { syncServiceOf, windowSyncFor } from '../../sync/engine/window-sync';
import { unboundSyncStatus, type SyncStatus } from '../../sync/status/sync-status';
import { SettingsShell } from '../settings/SettingsShell';
import { DataSourcesOverlay } from './DataSourcesOverlay';

afterEach(cleanup);

const server = { id: 'ds_a1', kind: 'server', label: 'Office', url: 'https://tasks.example.org' };

async function openPage() {
  const app = bareApp();
  app.platform.storage.write('nivora.pref.dataSources', [server, { id: 'ds_b2', kind: 'server', label: 'Old', url: 'ftp://x' }]);
  app.router.navigate({ view: 'settings', section: 'data' });
  render(<AppRoot container={app}><SettingsShell /></AppRoot>);
  await screen.findByText('Server “Office”');
  return app;
}

const field = () => document.querySelector('input[data-input=srcRename]') as HTMLInputElement | null;
const key = (target: Element, k: string) => act(() => void fireEvent.keyDown(target, { key: k, code: k }));

describe('the data-sources page', () => {
  it('lists this device, the online service and the valid server, this device open', async () => {
    await openPage();
    const rows = [...document.querySelectorAll('[data-row^=src-]')].map((r) => r.getAttribute('data-row'));
    expect(rows).toEqual(['src-local', 'src-online', 'src-ds_a1']);
    expect(document.querySelector('[data-row=src-local]')?.textContent).toContain('Open now');
  });

  it.each([
    ['Enter saves the new name', 'Enter', 'Garage', 'Garage'],
    ['Escape keeps the old one and the page', 'Escape', 'Garage', 'Office'],
    ['blanks keep the old one', 'Enter', '   ', 'Office'],
  ])('%s', async (_label, end, typed, label) => {
    const app = await openPage();
    const open = document.querySelector('[data-act=srcOpen][data-arg=ds_a1]') as HTMLElement;
    expect(open.getAttribute('aria-label')).toBe('Open Server “Office”');
    key(open, 'F2');
    const input = field();
    expect(input).not.toBeNull();
    act(() => void fireEvent.change(input as HTMLInputElement, { target: { value: typed } }));
    key(input as HTMLInputElement, end);
    expect(field()).toBeNull();
    const stored = app.platform.storage.read('nivora.pref.dataSources', z.array(z.record(z.unknown())), []);
    expect(stored[0].label).toBe(label);
    expect(stored[1]).toEqual({ id: 'ds_b2', kind: 'server', label: 'Old', url: 'ftp://x' });
    expect(app.router.current.view).toBe('settings');
  });

  // A loopback port that nothing listens on any more: the server cannot be reached.
  async function closedUrl(): Promise<string> {
    const listener = createServer();
    await new Promise<void>((done) => listener.listen(0, '127.0.0.1', done));
    const { port } = listener.address() as AddressInfo;
    await new Promise((done) => listener.close(done));
    return `http://127.0.0.1:${port}`;
  }

  it.each([
    ['Try again checks the server again and leaves the page to tell', 'Try again', 'checking'],
    ['Stay closes the dialog and the page keeps telling', /^Stay on/, 'unreachable'],
  ])('%s', async (_label, button, phase) => {
    const app = bareApp();
    app.platform.storage.write('nivora.pref.dataSources', [{ ...server, url: await closedUrl() }]);
    app.router.navigate({ view: 'settings', section: 'data' });
    render(<AppRoot container={app}><SettingsShell /><DataSourcesOverlay /></AppRoot>);
    await screen.findByText('Server “Office”');
    fireEvent.click(document.querySelector('[data-act=srcOpen][data-arg=ds_a1]') as HTMLElement);
    await waitFor(() => expect(document.querySelector('[data-act=srcSwitch]')).not.toBeNull());
    fireEvent.click(document.querySelector('[data-act=srcSwitch]') as HTMLElement);
    const dialog = await screen.findByRole('alertdialog', { name: /Can’t reach/ }, { timeout: 8000 });
    expect(within(dialog).getByText('Last tried').nextElementSibling?.textContent).toBe('Just now');
    fireEvent.click(within(dialog).getByRole('button', { name: button }));
    expect(app.ui.get().overlay).toBeNull();
    expect(sourceSwitcherOf(app).get().phase).toBe(phase);
    await waitFor(() => expect(sourceSwitcherOf(app).get().phase).toBe('unreachable'), { timeout: 8000 });
    expect(document.querySelector('[data-row=src-ds_a1]')?.textContent).toContain('Can’t reach the server');
  });

  it.each([
    ['online', 'More actions for Nivora Online'],
    ['ds_a1', 'More actions for Server “Office”'],
  ])('names the menu of %s as its row does', async (id, name) => {
    const app = bareApp();
    app.platform.storage.write('nivora.pref.dataSources', [server]);
    app.router.navigate({ view: 'settings', section: 'data' });
    render(<AppRoot container={app}><SettingsShell /><DataSourcesOverlay /></AppRoot>);
    await screen.findByText('Server “Office”');
    const more = document.getElementById(`anc-src-${id}`) as HTMLElement;
    expect(more.getAttribute('aria-label')).toBe(name);
    fireEvent.click(more);
    expect((await screen.findByRole('menu')).getAttribute('aria-label')).toBe(name);
  });

  it('does not rename the online row with F2', async () => {
    await openPage();
    key(document.querySelector('[data-act=srcOpen][data-arg=online]') as HTMLElement, 'F2');
    expect(field()).toBeNull();
  });
});


/** The page of a window on `source` whose real sync service stands in `state`. */
async function pageWithSync(source: SourceRef | 'device', state: SyncStatus['state']) {
  const platform = createDesktopPlatform({
    identity: 'release', os: 'linux', invoke: vi.fn(() => Promise.resolve(null)), listen: () => () => {}, guardTarget: null,
    storage: createDeviceStorage(memoryWebStorage, () => {}),
  });
  platform.storage.write('nivora.pref.dataSources', [server]);
  const app = createApp(platform, null, { role: 'main', source, sync: (w) => windowSyncFor(w, { sourceName: () => '' }) });
  syncServiceOf(app.sync)?.store.reset({ ...unboundSyncStatus, state, ...(state === 'error' ? { cause: 'http' } : {}) });
  app.router.navigate({ view: 'settings', section: 'data' });
  render(<AppRoot container={app}><SettingsShell /></AppRoot>);
  await screen.findByText('Where your data lives');
  return app;
}

describe('the sync-error callout', () => {
  const office = { kind: 'server', id: server.id, url: server.url, label: server.label } as const;
  // Only a remote source open in a failed sync has it; this device never syncs itself.
  it.each<[string, SourceRef | 'device', SyncStatus['state'], string | null]>([
    ['a server whose sync failed', office, 'error', 'Server “Office” didn’t respond.'],
    ['the online service whose sync failed', { kind: 'online', id: 'online' }, 'error', 'Nivora Online didn’t respond.'],
    ['a server in sync', office, 'synced', null],
    // Removed from the list while the window still runs on it: it is named by its address, not taken for the online service.
    ['an open server the list no longer has', { kind: 'server', id: 'ds_gone', url: 'https://gone.example.org' }, 'error', 'Server “gone.example.org” didn’t respond.'],
    ['this device', 'device', 'error', null],
  ])('%s', async (_label, source, state, body) => {
    await pageWithSync(source, state);
    const callout = screen.queryByText('Sync didn’t finish', { selector: '.callout *' })?.closest('.callout') ?? null;
    expect(callout?.textContent ?? null).toEqual(body === null ? null : expect.stringContaining(body));
  });

  it('tries again, and says so when the sync still fails', async () => {
    const app = await pageWithSync(office, 'error');
    await act(async () => void fireEvent.click(document.querySelector('[data-act=srcSyncRetry]') as HTMLElement));
    expect(app.feedback.store.getState().toasts.map((t) => t.key)).toContain('admin.err.generic');
  });
});
