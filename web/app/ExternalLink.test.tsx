// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createDeviceStorage } from '../store/device-storage';
import { memoryWebStorage as memory } from '../store/testing/memory-web-storage';
import { createApp } from './app';
import { AppRoot } from './AppRoot';
import { buildConfig } from './build/build-config';
import { ExternalLink } from './ExternalLink';
import { createDesktopPlatform } from './bridge/platform';

const made: { dispose(): void }[] = [];
afterEach(() => {
  cleanup();
  for (const m of made.splice(0)) m.dispose();
});

// The real app over a host whose opener answers from `opens` in turn.
function renderLink(props: Parameters<typeof ExternalLink>[0], opens: readonly ('ok' | 'fail')[] = ['ok']) {
  let call = 0;
  const invoke = vi.fn(async (cmd: string, _args?: Record<string, unknown>) => {
    if (cmd === 'plugin:nivora-db|journal_read') return [];
    if (cmd !== 'plugin:opener|open_url') return null;
    const outcome = opens[Math.min(call, opens.length - 1)];
    call += 1;
    if (outcome === 'fail') throw { code: 'internal', message: 'no handler for the link' };
    return null;
  });
  const platform = createDesktopPlatform({
    identity: 'release', os: 'linux', invoke, listen: () => () => {}, guardTarget: null, storage: createDeviceStorage(memory, () => {}),
  });
  const app = createApp(platform, null, { role: 'main', source: 'device' });
  made.push(platform, app);
  render(<AppRoot container={app}><ExternalLink {...props} /></AppRoot>);
  const opened = () => invoke.mock.calls.filter(([cmd]) => cmd === 'plugin:opener|open_url').map(([, args]) => args?.url);
  const toasts = () => app.feedback.store.getState().toasts;
  return { opened, toasts };
}

describe('ExternalLink', () => {
  it.each([
    ['the product', {}, buildConfig.WEBSITE_URL],
    ['the maker', { company: true }, buildConfig.COMPANY_URL],
  ])('opens the web site of %s in the browser', async (_label, extra, url) => {
    const { opened, toasts } = renderLink({ text: 'nivora.example', ...extra });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'nivora.example (opens in your browser)' })));
    expect(url).toMatch(/^https:\/\//);
    expect(opened()).toEqual([url]);
    expect(toasts()).toEqual([]);
  });

  it('is named by its label when it has one', () => {
    renderLink({ text: 'nivora.example', label: 'Nivora web site' });
    expect(screen.getByRole('button', { name: 'Nivora web site (opens in your browser)' }).textContent).toBe('nivora.example');
  });

  it('offers a retry when the link cannot be opened, and repeated failures keep one toast', async () => {
    const { opened, toasts } = renderLink({ text: 'nivora.example' }, ['fail', 'fail', 'ok']);
    const link = screen.getByRole('button', { name: /nivora\.example/ });
    await act(async () => fireEvent.click(link));
    await act(async () => fireEvent.click(link));
    expect(toasts()).toHaveLength(1);
    expect(toasts()[0]).toMatchObject({ tone: 'error', key: 'admin.err.generic', group: 'about.action', action: { labelKey: 'common.retry' } });
    await act(async () => toasts()[0]?.action?.run());
    expect(opened()).toEqual([buildConfig.WEBSITE_URL, buildConfig.WEBSITE_URL, buildConfig.WEBSITE_URL]);
  });
});
