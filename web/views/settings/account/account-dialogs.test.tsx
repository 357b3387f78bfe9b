// @vitest-environment jsdom
// The account dialogs over the window's real account store and the real
// account server; a loopback front before it serves the passkeys, which the
// server cannot enrol without a browser.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { accountStoreOf } from '../../../accounts/account-store-of';
import { makePasskey } from '../../../accounts/testing-accounts';
import { seededEmail, seededPassword, signInSeeded, useAccountServer } from '../../../accounts/testing-server';
import { totpCode } from '../../../accounts/testing-totp';
import { overlayArgId } from './account-overlay';
import { press, showOverlay, signedInApp, toastsOf, typeIn, type TestApp } from './testing-account-dialogs';

const { server, front } = useAccountServer();
const apps: TestApp[] = [];

afterEach(() => {
  cleanup();
  for (const app of apps.splice(0)) app.disposeAll();
});

async function signedIn(client?: Readonly<Record<string, string>>): Promise<TestApp> {
  const app = await signedInApp(front().url, await signInSeeded(server().url, client));
  apps.push(app);
  return app;
}

const sent = (method: string, path: string) => front().seen.filter((r) => r.method === method && r.path === path);
const dialog = () => screen.queryByRole('alertdialog') ?? screen.queryByRole('dialog');
const passkeysServed = (...ids: string[]) => {
  front().route = ({ method, path }) => {
    if (method === 'GET' && path === '/api/auth/passkeys') return { status: 200, body: { passkeys: ids.map((id) => makePasskey({ id, name: `Key ${id}` })) } };
    return null;
  };
};

describe('overlayArgId', () => {
  it.each([
    ['an x: argument', 'x:p1', 'p1'],
    ['an id holding a colon', 'x:a:b', 'a:b'],
    ['a bare id', 'p1', 'p1'],
    ['an empty argument', '', null],
    ['no argument', undefined, null],
  ])('reads %s', (_label, arg, id) => {
    expect(overlayArgId(arg)).toBe(id);
  });
});

describe('a dialog whose item is not in the list', () => {
  // The named item is gone: no dialog may offer another item in its place.
  it.each([
    ['a passkey removed meanwhile, with others left', { type: 'passkeyRemove', arg: 'x:gone' }],
    ['a passkey without an argument', { type: 'passkeyRemove' }],
    ['a session signed out meanwhile', { type: 'revokeSession', arg: 'x:gone' }],
  ])('shows nothing and clears the overlay: %s', async (_label, overlay) => {
    passkeysServed('p1', 'p2');
    await signInSeeded(server().url, { app: 'desktop', os: 'linux', device: 'Spare' });
    const app = await signedIn();
    showOverlay(app, overlay);
    await waitFor(() => expect(app.ui.get().overlay).toBeNull());
    expect(dialog()).toBeNull();
    expect(front().seen.filter((r) => r.method === 'DELETE')).toEqual([]);
  });

  it('shows nothing for this device\'s own session', async () => {
    const app = await signedIn();
    const own = accountStoreOf(app).getState().sessions;
    const id = own.status === 'ready' ? own.items.find((s) => s.current)?.id : undefined;
    expect(id).toBeTruthy();
    showOverlay(app, { type: 'revokeSession', arg: `x:${id}` });
    await waitFor(() => expect(app.ui.get().overlay).toBeNull());
    expect(dialog()).toBeNull();
  });
});

describe('a dialog opened before anything was loaded', () => {
  it('fills the profile form from the server and saves only after it has', async () => {
    const tokens = await signInSeeded(server().url);
    await fetch(`${server().url}/api/auth/profile`, {
      method: 'PATCH', headers: { 'content-type': 'application/json', authorization: `Bearer ${tokens.access_token}` }, body: JSON.stringify({ displayName: 'Ana Lima' }),
    });
    const app = await signedInApp(front().url, tokens, { loaded: false });
    apps.push(app);
    showOverlay(app, { type: 'editProfile' });
    await waitFor(() => expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Ana Lima'));
    expect((screen.getByLabelText('Email') as HTMLInputElement).value).toBe(seededEmail);
  });

  it('finds the passkey it names once the list arrives', async () => {
    passkeysServed('p1', 'p2');
    const app = await signedInApp(front().url, await signInSeeded(server().url), { loaded: false });
    apps.push(app);
    showOverlay(app, { type: 'passkeyRemove', arg: 'x:p1' });
    expect((await screen.findByText(/You won’t be able to sign in with/)).textContent).toContain('Key p1');
  });
});

describe('removing a passkey', () => {
  it.each([
    ['closes when the server removes it', 200, null],
    ['stays with the error when the server fails', 500, 'Couldn’t complete that. Try again.'],
  ])('%s', async (_label, status, message) => {
    passkeysServed('p1', 'p2');
    const app = await signedIn();
    const listed = front().route;
    front().route = (req) => (req.method === 'DELETE' ? { status, body: status === 200 ? {} : { error: 'boom' } } : listed?.(req) ?? null);
    showOverlay(app, { type: 'passkeyRemove', arg: 'x:p2' });
    expect(screen.getByText(/You won’t be able to sign in with/).textContent).toContain('Key p2');
    await press('Remove passkey');
    expect(sent('DELETE', '/api/auth/passkeys/p2')).toHaveLength(1);
    if (message === null) {
      expect(app.ui.get().overlay).toBeNull();
      expect(accountStoreOf(app).getState().passkeys).toMatchObject({ status: 'ready', items: [{ id: 'p1' }] });
    } else {
      expect(within(dialog() as HTMLElement).getByText(message)).toBeTruthy();
      expect(app.ui.get().overlay).toEqual({ type: 'passkeyRemove', arg: 'x:p2' });
    }
  });
});

describe('signing out devices', () => {
  it('signs out the named device and says so by its name', async () => {
    await signInSeeded(server().url, { app: 'desktop', os: 'linux', device: 'Work laptop' });
    const app = await signedIn();
    const sessions = accountStoreOf(app).getState().sessions;
    const target = sessions.status === 'ready' ? sessions.items.find((s) => s.device === 'Work laptop') : undefined;
    showOverlay(app, { type: 'revokeSession', arg: `x:${target?.id}` });
    expect(screen.getByRole('heading').textContent).toBe('Sign out Work laptop?');
    await press('Sign out');
    expect(app.ui.get().overlay).toBeNull();
    expect(toastsOf(app)).toContainEqual({ key: 'acct.x.revoked', tone: 'success', params: { device: 'Work laptop' } });
    await accountStoreOf(app).loadSessions();
    const after = accountStoreOf(app).getState().sessions;
    expect(after.status === 'ready' && after.items.some((s) => s.id === target?.id)).toBe(false);
  });

  it('lists the other devices in one sentence and toasts the count the server signed out', async () => {
    const own = await signInSeeded(server().url);
    await fetch(`${server().url}/api/auth/sessions/revoke-others`, {
      method: 'POST', headers: { 'content-type': 'application/json', authorization: `Bearer ${own.access_token}` }, body: '{}',
    });
    await signInSeeded(server().url, { app: 'desktop', os: 'linux', device: 'Work laptop' });
    await signInSeeded(server().url, { app: 'desktop', os: 'windows', device: 'Home desktop' });
    const app = await signedInApp(front().url, own);
    apps.push(app);
    showOverlay(app, { type: 'revokeAll' });
    const sentence = screen.getByText(/^These devices are signed out: /).textContent ?? '';
    // Each name is isolated left to right, so that it keeps its order inside Arabic text.
    expect(sentence).toContain('\u2066Work laptop\u2069');
    expect(sentence.replace(/[\u2066-\u2069]/gu, ''))
      .toMatch(/^These devices are signed out: (Work laptop and Home desktop|Home desktop and Work laptop)\.$/);
    // A device that signs in after the list loaded is signed out too, and counted.
    await signInSeeded(server().url, { app: 'android', device: 'Phone' });
    await press('Sign out 2 devices');
    expect(app.ui.get().overlay).toBeNull();
    expect(toastsOf(app)).toContainEqual({ key: 'acct.x.revokedAll', tone: 'success', params: { n: 3 } });
  });
});

describe('editing the profile', () => {
  const long = (n: number) => 'é'.repeat(n);
  // Checked before any request, all at once; names are counted in characters, not bytes or units.
  it.each([
    ['a name over the limit', { name: long(129) }, ['Use at most 128 characters.']],
    ['a changed e-mail without the password', { email: 'new@example.com' }, ['Enter your password.']],
    ['a changed e-mail of the wrong form', { email: 'new@example', password: 'x' }, ['Enter a valid email address.']],
    ['a long name and a bad e-mail together', { name: long(129), email: 'new at example.com' }, ['Use at most 128 characters.', 'Enter a valid email address.']],
  ])('refuses %s without a request', async (_label, input: { name?: string; email?: string; password?: string }, messages) => {
    const app = await signedIn();
    showOverlay(app, { type: 'editProfile' });
    if (input.name !== undefined) typeIn('Name', input.name);
    if (input.email !== undefined) typeIn('Email', input.email);
    if (input.password !== undefined) typeIn('Current password', input.password);
    await press('Save');
    for (const message of messages) expect(screen.getByText(message)).toBeTruthy();
    expect(sent('PATCH', '/api/auth/profile')).toEqual([]);
    expect(app.ui.get().overlay).toEqual({ type: 'editProfile' });
  });

  it('sends no e-mail or password when only the pronoun changes, even with a typed password', async () => {
    const app = await signedIn();
    const name = accountStoreOf(app).getState().profile.displayName;
    showOverlay(app, { type: 'editProfile' });
    typeIn('Current password', 'typed-but-unused');
    fireEvent.click(screen.getByRole('button', { name: 'Pronoun' }));
    await act(async () => {
      fireEvent.click(await screen.findByRole('menuitemradio', { name: 'She' }));
    });
    await press('Save');
    expect(sent('PATCH', '/api/auth/profile').map((r) => r.body)).toEqual([{ displayName: name, grammaticalGender: 'feminine' }]);
    expect(app.ui.get().overlay).toBeNull();
    expect(toastsOf(app)).toContainEqual({ key: 'acct.x.profileSaved', tone: 'success', params: {} });
    expect(accountStoreOf(app).getState().profile.grammaticalGender).toBe('feminine');
  });

  it('saves a name of exactly 128 characters', async () => {
    const app = await signedIn();
    showOverlay(app, { type: 'editProfile' });
    typeIn('Name', ` ${long(128)} `);
    await press('Save');
    expect(app.ui.get().overlay).toBeNull();
    expect(accountStoreOf(app).getState().profile.displayName).toBe(long(128));
  });

  it('marks the password when the server refuses it for a new e-mail', async () => {
    const app = await signedIn();
    showOverlay(app, { type: 'editProfile' });
    typeIn('Email', 'new@example.com');
    typeIn('Current password', 'not-the-password');
    await press('Save');
    expect(screen.getByText('That password is incorrect.')).toBeTruthy();
    expect(screen.getByLabelText('Current password').getAttribute('aria-invalid')).toBe('true');
    expect(accountStoreOf(app).getState().profile.email).toBe(seededEmail);
  });
});

describe('the two-step dialogs', () => {
  it('turn two-step verification on with the server\'s key and off with a recovery code', async () => {
    const app = await signedIn();
    showOverlay(app, { type: 'twoStep', step: 'qr' });
    const key = (await screen.findByText(/^[A-Z2-7]{16,}$/)).textContent ?? '';
    await press('Continue');
    typeIn('Authentication code', totpCode(key));
    await press('Verify');
    const codes = within(screen.getByRole('list', { name: 'Save your recovery codes' })).getAllByRole('listitem').map((li) => li.textContent ?? '');
    expect(codes.length).toBeGreaterThan(0);
    expect(accountStoreOf(app).getState().profile).toMatchObject({ mfaEnabled: true, recoveryCodesLeft: codes.length });
    await press('Close');
    act(() => app.ui.patch({ overlay: { type: 'twoStepOff' } }));
    await press('Use a recovery code instead');
    typeIn('Recovery code', codes[0] ?? '');
    await press('Turn off');
    expect(app.ui.get().overlay).toBeNull();
    expect(accountStoreOf(app).getState().profile.mfaEnabled).toBe(false);
  });
});

describe('changing the password', () => {
  it.each([
    ['a new password of 7 characters', 'abcdefg', 'abcdefg', 'Use at least 8 characters.'],
    ['a confirmation that differs', 'abcdefgh', 'abcdefgi', 'Passwords don’t match.'],
  ])('refuses %s without a request', async (_label, next, again, message) => {
    const app = await signedIn();
    showOverlay(app, { type: 'changePassword' });
    typeIn('Current password', seededPassword);
    typeIn('New password', next);
    typeIn('Confirm new password', again);
    await press('Change password');
    expect(screen.getByRole('dialog').querySelector('.has-error, [aria-invalid="true"]')).toBeTruthy();
    expect(screen.getAllByText(message).length).toBeGreaterThan(0);
    expect(sent('POST', '/api/auth/password')).toEqual([]);
  });

  it('marks the current password when the server refuses it', async () => {
    const app = await signedIn();
    showOverlay(app, { type: 'changePassword' });
    typeIn('Current password', 'not-the-password');
    typeIn('New password', 'a-new-password');
    typeIn('Confirm new password', 'a-new-password');
    await press('Change password');
    expect(screen.getByText('That password is incorrect.')).toBeTruthy();
    expect(app.ui.get().overlay).toEqual({ type: 'changePassword' });
  });

  it('keeps the dialog and shows the sign-in banner when the session ends while it is open', async () => {
    const tokens = await signInSeeded(server().url);
    const app = await signedInApp(front().url, tokens);
    apps.push(app);
    showOverlay(app, { type: 'changePassword' });
    await fetch(`${server().url}/api/auth/logout`, {
      method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ refresh_token: tokens.refresh_token }),
    });
    typeIn('Current password', seededPassword);
    typeIn('New password', 'a-new-password');
    typeIn('Confirm new password', 'a-new-password');
    await press('Change password');
    expect(app.ui.get().overlay).toEqual({ type: 'changePassword' });
    expect(screen.getByText('Couldn’t complete that. Try again.')).toBeTruthy();
    expect(app.feedback.store.getState().banners.map((b) => [b.kind, b.key])).toEqual([['signInToSync', 'banner.signInToSync']]);
  });

  // Last in this file: the seeded password changes.
  it('changes it, keeps this device signed in and signs the others out', async () => {
    await signInSeeded(server().url, { app: 'desktop', os: 'linux', device: 'Work laptop' });
    const app = await signedIn();
    showOverlay(app, { type: 'changePassword' });
    typeIn('Current password', seededPassword);
    typeIn('New password', 'a-new-password');
    typeIn('Confirm new password', 'a-new-password');
    await press('Change password');
    expect(app.ui.get().overlay).toBeNull();
    expect(toastsOf(app)).toContainEqual({ key: 'acct.x.passwordChanged', tone: 'success', params: {} });
    await accountStoreOf(app).loadSessions();
    expect(accountStoreOf(app).getState().sessions).toMatchObject({ status: 'ready', items: [{ current: true }] });
  });
});
