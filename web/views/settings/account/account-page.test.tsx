// @vitest-environment jsdom
// The account page in the settings shell against the real account server,
// through a front that counts requests; the host is faked at invoke only.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../../app/AppRoot';
import type { SourceRef } from '../../../app/app';
import { bareApp } from '../../../app/testing/bare-app';
import { makePasskey } from '../../../accounts/testing-accounts';
import { memorySecrets } from '../../../accounts/testing-secrets';
import { signInSeeded, useAccountServer } from '../../../accounts/testing-server';
import { createTokenStore } from '../../../accounts/token-store';
import { settingsSearchIndex } from '../settings-registry';
import { mountSettings } from '../testing/settings-app';
import { AccountPage, MoreGroup } from './AccountPage';

afterEach(cleanup);

const { server, front } = useAccountServer();
const email = 'ana@example.com';

type HostInvoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

/** A main window on the source, with an in-memory keyring and the real fetch behind a spy. */
function appOn(source: SourceRef | 'device', invoke?: HostInvoke) {
  const bare = bareApp('main', { source, ...(invoke ? { invoke } : {}) });
  const { secrets: memory, values } = memorySecrets();
  const secrets = { ...memory, names: async (prefix = '') => [...values.keys()].filter((name) => name.startsWith(prefix)) };
  const fetch = vi.fn(globalThis.fetch);
  const app = { ...bare, platform: { ...bare.platform, secrets, fetch } };
  const tokens = createTokenStore({ secrets, clock: bare.platform.clock });
  return { app, tokens, fetch, dispose: bare.disposeAll };
}

/** Signed in to the seeded account on a server named "Team" behind the front. */
async function signedIn(invoke?: HostInvoke) {
  const on = appOn({ kind: 'server', id: 'ds_team', label: 'Team', url: front().url }, invoke);
  await on.tokens.save('ds_team', await signInSeeded(server().url));
  return on;
}

const rowOf = (id: string) => document.querySelector<HTMLElement>(`[data-row="${id}"]`);
const disabled = (el: HTMLElement) => (el as HTMLButtonElement).disabled || el.getAttribute('aria-disabled') === 'true';

describe('the account page', () => {
  // Neither has an account to load: the page must not ask anyone.
  it.each([
    ['this device', () => 'device' as const, 'You’re using Nivora on this device only', 'Sign in to sync your tasks and share lists with other people.'],
    ['a server without accounts', () => ({ kind: 'server' as const, id: 'ds_open', label: 'Lab', url: front().url, accounts: false }),
      'This server doesn’t use accounts', 'Server “Lab” doesn’t use accounts, so nobody signs in to it.'],
  ])('on %s shows only its notice and sends nothing', async (_label, source, title, description) => {
    const { app, tokens, fetch, dispose } = appOn(source());
    await tokens.save(app.source.id, { access_token: 'a', refresh_token: 'r' });
    mountSettings(app, 'account');
    expect(await screen.findByText(title)).toBeTruthy();
    expect(screen.getByText(description)).toBeTruthy();
    // Give a load that should not have started the turns it would need to reach the network.
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(document.querySelector('.set-profile')).toBeNull();
    expect(fetch).not.toHaveBeenCalled();
    expect(front().seen).toEqual([]);
    dispose();
  });

  it('signed in, shows the profile, the rows and this device as the only one', async () => {
    const { app, dispose } = await signedIn();
    mountSettings(app, 'account');
    const card = (await screen.findByRole('heading', { name: email })).closest('.set-profile') as HTMLElement;
    expect(within(card).getByText('Server “Team”')).toBeTruthy();
    expect(rowOf('email')?.textContent).toContain(email);
    expect(within(rowOf('twoStep') as HTMLElement).getByText('Off')).toBeTruthy();
    await waitFor(() => expect(document.querySelectorAll('[data-row^="s-"]')).toHaveLength(1));
    const row = document.querySelector('[data-row^="s-"]') as HTMLElement;
    expect(within(row).getByText('This device')).toBeTruthy();
    expect(within(row).getByText('You’re using it')).toBeTruthy();
    const others = screen.getByRole('button', { name: 'Sign out of all other devices' });
    expect(disabled(others)).toBe(true);
    expect(others.parentElement?.textContent).toContain('This is your only signed-in device.');
    expect(document.querySelectorAll('[data-row^="pk-"]')).toHaveLength(0);
    // Every account row the settings search offers is on the page, and a link highlights it.
    const searchable = settingsSearchIndex.filter((r) => r.section === 'account').map((r) => r.row);
    expect(searchable.length).toBeGreaterThan(0);
    expect(searchable.filter((id) => rowOf(id) === null)).toEqual([]);
    act(() => app.ui.patch({ setTarget: 'twoStep' }));
    expect(rowOf('twoStep')?.classList.contains('is-target')).toBe(true);
    // Each button opens its dialog.
    for (const [name, overlay] of [
      ['Edit profile', { type: 'editProfile' }],
      ['Change password', { type: 'changePassword' }],
      ['Turn on', { type: 'twoStep', step: 'qr' }],
      ['Delete account…', { type: 'deleteAccount' }],
    ] as const) {
      fireEvent.click(screen.getByRole('button', { name }));
      expect(app.ui.get().overlay).toEqual(overlay);
    }
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Sign out…' }));
    });
    await waitFor(() => expect(app.ui.get().overlay).toMatchObject({ type: 'signOut' }));
    dispose();
  });

  it('shows the devices error with a retry that lists every device, and a passkey without a name', async () => {
    let failed = false;
    front().route = ({ path }) => {
      if (path === '/api/auth/passkeys') return { status: 200, body: { passkeys: [makePasskey({ id: 'p1', name: null })] } };
      if (path !== '/api/auth/sessions' || failed) return null;
      failed = true;
      return { status: 500, body: { error: 'internal' } };
    };
    await signInSeeded(server().url);
    const { app, dispose } = await signedIn();
    mountSettings(app, 'account');
    const callout = await screen.findByRole('alert');
    expect(callout.textContent).toContain('Couldn’t load your devices.');
    await act(async () => {
      fireEvent.click(within(callout).getByRole('button', { name: 'Try again' }));
    });
    await waitFor(() => expect(document.querySelectorAll('[data-row^="s-"]').length).toBeGreaterThan(1));
    expect(disabled(screen.getByRole('button', { name: 'Sign out of all other devices' }))).toBe(false);
    const other = [...document.querySelectorAll<HTMLElement>('[data-row^="s-"]')].at(-1) as HTMLElement;
    fireEvent.click(within(other).getByRole('button', { name: /^Sign out/ }));
    expect(app.ui.get().overlay).toEqual({ type: 'revokeSession', arg: `x:${(other.dataset.row ?? '').slice(2)}` });
    const passkey = rowOf('pk-p1') as HTMLElement;
    expect(passkey.querySelector('.form-row__label bdi.ltr')?.textContent).toBe('');
    fireEvent.click(within(passkey).getByRole('button', { name: 'Remove passkey' }));
    expect(app.ui.get().overlay).toEqual({ type: 'passkeyRemove', arg: 'x:p1' });
    dispose();
  });

  // The browser opens the server's own account page; a host that cannot open it leaves a notice.
  it.each([
    ['opens the server’s passkeys page in the browser', () => Promise.resolve(null), null],
    ['says it could not when the browser does not open', () => Promise.reject(new Error('no handler')), 'admin.err.generic'],
  ])('Add passkey %s', async (_label, answer, notice) => {
    const opened: unknown[] = [];
    const invoke: HostInvoke = (command, args) => {
      if (command !== 'plugin:opener|open_url') return Promise.resolve(null);
      opened.push(args?.url);
      return answer();
    };
    const { app, dispose } = await signedIn(invoke);
    render(<AppRoot container={app}><AccountPage /></AppRoot>);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Add passkey' }));
    });
    expect(opened).toEqual([`${front().url}/settings/account#passkeys`]);
    await waitFor(() => expect(app.feedback.store.getState().toasts.filter((t) => t.key === 'admin.err.generic' && t.group !== 'quit').length).toBe(notice ? 1 : 0));
    dispose();
  });
});

describe('the share counts', () => {
  // Only active shares count; a list that cannot be read counts nothing.
  it.each([
    ['a list of shares', () => Promise.resolve([
      { role: 'owner', status: 'active' }, { role: 'editor', status: 'active' }, { role: 'viewer', status: 'active' },
      { role: 'owner', status: 'ended' }, { role: 'editor', status: 'ended' },
    ]), 'Shared with you: 2 · You share: 1'],
    ['a list that fails', () => Promise.reject(new Error('store closed')), 'Shared with you: 0 · You share: 0'],
  ])('from %s', async (_label, list, text) => {
    const { app, dispose } = appOn({ kind: 'server', id: 'ds_team', url: front().url });
    const listed = vi.fn(list);
    const withShares = { ...app, repos: { ...app.repos, shares: { list: listed } } } as typeof app;
    render(<AppRoot container={withShares}><MoreGroup /></AppRoot>);
    await waitFor(() => expect(listed).toHaveBeenCalledOnce());
    await act(async () => {
      await listed.mock.results[0]?.value.catch(() => undefined);
    });
    expect(rowOf('sharing')?.textContent).toContain(text);
    dispose();
  });
});
