// @vitest-environment jsdom
// The data-sources page in the settings shell of a bare window: renaming a
// server in its row, Escape ending only the renaming, and opening a server
// that does not answer.
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { z } from 'zod';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { sourceSwitcherOf } from '../../sources/source-switcher-of';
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

  it('does not rename the online row with F2', async () => {
    await openPage();
    key(document.querySelector('[data-act=srcOpen][data-arg=online]') as HTMLElement, 'F2');
    expect(field()).toBeNull();
  });
});

