// @vitest-environment jsdom
// The about page in a bare Linux window: licences, what's new and the
// support details it copies.
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../../app/AppRoot';
import type { SourceRef } from '../../../app/app';
import { bareApp } from '../../../app/testing/bare-app';
import { LicencesOverlay, WhatsNewOverlay } from './AboutOverlays';
import { AboutPage } from './AboutPage';

afterEach(cleanup);

function mount(writeText: (text: string) => Promise<{ ok: boolean }> = async () => ({ ok: true }), source: SourceRef | 'device' = 'device') {
  const app = bareApp('main', { source });
  const clipboard = vi.fn(writeText);
  Object.assign(app.platform, { clipboard: { writeText: clipboard } });
  // The page's dialogs are window overlays, drawn beside the page as the shell does.
  render(<AppRoot container={app}><AboutPage /><LicencesOverlay /><WhatsNewOverlay /></AppRoot>);
  return { app, clipboard };
}

const bodyRows = (table: HTMLElement) => within(table).getAllByRole('row').slice(1).map((r) => r.textContent);

describe('the about page', () => {
  it('names the Linux desktop app and lists the six licences this page shows', () => {
    mount();
    expect(screen.getByText('Desktop app for Linux')).toBeTruthy();
    const rows = bodyRows(screen.getByRole('table'));
    expect(rows).toHaveLength(6);
    expect(rows).toContain('GTK 3LGPL 2.1 or later');
    expect(rows).toContain('SQLitePublic domain');
  });

  it('lists every shipped library in the licences dialog', () => {
    const { app } = mount();
    fireEvent.click(screen.getByRole('button', { name: 'View all licenses' }));
    expect(app.ui.get().overlay).toEqual({ type: 'licences' });
    const dialog = screen.getByRole('dialog', { name: 'Open-source licenses' });
    const rows = bodyRows(within(dialog).getByRole('table'));
    expect(rows).toHaveLength(24);
    for (const name of ['WebKitGTK', 'GLib', 'libsecret', 'Ayatana AppIndicator', 'keybinder', 'libpng', 'nlohmann/json', 'Brotli', 'OpenSSL', 'React', 'Zod', 'zustand', '@noble/hashes', 'Vite']) {
      expect(rows.some((r) => r?.startsWith(name))).toBe(true);
    }
    expect(rows.some((r) => r?.startsWith('WebKitWebDriver'))).toBe(false);
  });

  it('shows the shared and desktop notes as the upcoming release', () => {
    mount();
    fireEvent.click(screen.getAllByRole('button', { name: 'Show' })[0] as HTMLElement);
    const dialog = screen.getByRole('dialog', { name: 'What’s new' });
    expect(within(dialog).getByText('Upcoming release')).toBeTruthy();
    expect(within(dialog).getByText('Sticky notes, a compact window, a focus timer and quick add from anywhere.')).toBeTruthy();
    expect(within(dialog).queryByText('Swipe a task to complete or reschedule it.')).toBeNull();
  });

  it('copies the support details naming Linux and the data source', async () => {
    const { app, clipboard } = mount();
    await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Copy details' })));
    const text = clipboard.mock.calls[0]?.[0] ?? '';
    expect(text.split('\n')).toEqual(['Version 2.0.0', 'Desktop app for Linux', 'Linux', 'Data source: This device']);
    const toasts = app.feedback.store.getState().toasts;
    expect(toasts.map((t) => t.key)).toContain('set.copied.details');
    expect(toasts.some((t) => t.group === 'about.action')).toBe(false);
  });

  it('offers a retry when the clipboard refuses', async () => {
    const { app, clipboard } = mount(async () => ({ ok: false }));
    await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Copy details' })));
    const toast = app.feedback.store.getState().toasts.find((t) => t.group === 'about.action');
    expect(toast?.key).toBe('admin.err.generic');
    await act(async () => toast?.action?.run());
    expect(clipboard).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['names the server version', { version: '1.4.0', schema: 1 }, ['Data source: Server', 'Version 1.4.0']],
    ['still copies without it when the server answers nonsense', { nonsense: true }, ['Data source: Server']],
  ])('for a server source %s', async (_name, config, tail) => {
    let answered = 0;
    const server = createServer((req, res) => {
      const found = req.url === '/api/auth/config';
      res.on('finish', () => void (answered += 1));
      res.writeHead(found ? 200 : 404, { 'content-type': 'application/json' }).end(found ? JSON.stringify(config) : '{}');
    });
    await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
    try {
      const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
      const { clipboard } = mount(undefined, { kind: 'server', id: 'ds_home', url, label: 'Home' });
      // The page asks the server as it opens.
      await vi.waitFor(() => expect(answered).toBe(1));
      await act(async () => { await new Promise((r) => setTimeout(r, 20)); });
      await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Copy details' })));
      await vi.waitFor(() => expect(clipboard).toHaveBeenCalled());
      const lines = (clipboard.mock.calls[0]?.[0] ?? '').split('\n');
      expect(lines.slice(3)).toEqual(tail);
    } finally {
      await new Promise<void>((r) => server.close(() => r()));
    }
  });

  it('copies at once while a server has not answered, so the click still counts', async () => {
    const server = createServer(() => { /* never answers */ });
    await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
    try {
      const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
      const { clipboard } = mount(undefined, { kind: 'server', id: 'ds_home', url, label: 'Home' });
      await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Copy details' })));
      expect(clipboard).toHaveBeenCalledTimes(1);
      expect((clipboard.mock.calls[0]?.[0] ?? '').split('\n').slice(3)).toEqual(['Data source: Server']);
    } finally {
      server.closeAllConnections();
      await new Promise<void>((r) => server.close(() => r()));
    }
  });
});
