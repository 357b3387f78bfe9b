// @vitest-environment jsdom
// Deleting the account through the window's real account store and the real
// account server, and the sign-out that follows it.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { z } from 'zod';
import { takeAccountDeletedToast } from '../../../accounts/online/sign-out-notes';
import { AppRoot } from '../../../app/AppRoot';
import { seededEmail, seededPassword, signInSeeded, useAccountServer } from '../../../accounts/testing-server';
import { totpCode } from '../../../accounts/testing-totp';
import { DeleteAccountDialog } from './DeleteAccountDialog';
import { deletionReady, type DeleteFields } from './delete-account-form';
import { isDisabled, press, showOverlay, signedInApp, typeIn, type TestApp } from './testing-account-dialogs';

const { server, front } = useAccountServer();
const apps: TestApp[] = [];

afterEach(() => {
  cleanup();
  for (const app of apps.splice(0)) app.disposeAll();
});

const post = async (path: string, body: object, token?: string) => {
  const res = await fetch(`${server().url}${path}`, {
    method: 'POST', headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) }, body: JSON.stringify(body),
  });
  return { status: res.status, body: (await res.json()) as Record<string, unknown> };
};

/** A new account on the server, signed in; with two-step verification on when asked. */
async function newAccount(email: string, twoStep = false) {
  const { body } = await post('/api/auth/signup', { email, password: seededPassword });
  const tokens = { access_token: String(body.access_token), refresh_token: String(body.refresh_token) };
  if (twoStep) {
    const enrolled = await post('/api/auth/totp/enroll', {}, tokens.access_token);
    await post('/api/auth/totp/activate', { code: totpCode(String(enrolled.body.secret)) }, tokens.access_token);
  }
  return tokens;
}

async function keep(app: Promise<TestApp>): Promise<TestApp> {
  apps.push(await app);
  return apps[apps.length - 1] as TestApp;
}

const deletionsSent = () => front().seen.filter((r) => r.method === 'POST' && r.path === '/api/account/delete');

describe('when confirming is allowed', () => {
  const fields = (over: Partial<DeleteFields>): DeleteFields => ({ confirmation: '', password: 'pw', code: '', recoveryCode: '', recovery: false, ...over });
  // The typed address is compared trimmed and in any letter case; a blank code is no code.
  it.each([
    ['the address in other letter case with blanks around it', fields({ confirmation: '  ANA@Example.COM ' }), 'ana@example.com', false, true],
    ['another address', fields({ confirmation: 'bo@example.com' }), 'ana@example.com', false, false],
    ['no password', fields({ confirmation: 'ana@example.com', password: '' }), 'ana@example.com', false, false],
    ['an account without an address, nothing typed', fields({}), '', false, false],
    ['two-step on and no code', fields({ confirmation: 'ana@example.com' }), 'ana@example.com', true, false],
    ['two-step on and only spaces as the recovery code', fields({ confirmation: 'ana@example.com', recovery: true, recoveryCode: '   ' }), 'ana@example.com', true, false],
    ['two-step on and a recovery code', fields({ confirmation: 'ana@example.com', recovery: true, recoveryCode: 'abcd-1234' }), 'ana@example.com', true, true],
    ['two-step on and an authenticator code', fields({ confirmation: 'ana@example.com', code: '123456' }), 'ana@example.com', true, true],
  ])('%s', (_label, f, email, twoStep, ready) => {
    expect(deletionReady(f, email, twoStep)).toBe(ready);
  });
});

describe('the delete dialog', () => {
  it('keeps Delete disabled while the recovery code is only spaces, with two-step verification on', async () => {
    const app = await keep(signedInApp(front().url, await newAccount('bo@example.com', true)));
    showOverlay(app, { type: 'deleteAccount' });
    typeIn('Current password', seededPassword);
    typeIn(/^Type/, '  BO@EXAMPLE.COM ');
    expect(isDisabled('Delete account')).toBe(true);
    await press('Use a recovery code instead');
    typeIn('Recovery code', '    ');
    expect(isDisabled('Delete account')).toBe(true);
    typeIn('Recovery code', 'abcd-1234');
    expect(isDisabled('Delete account')).toBe(false);
  });

  it('marks the password the server refuses and stays ready to try again', async () => {
    const app = await keep(signedInApp(front().url, await signInSeeded(server().url)));
    showOverlay(app, { type: 'deleteAccount' });
    typeIn(/^Type/, seededEmail);
    typeIn('Current password', 'not-the-password');
    await press('Delete account');
    expect(screen.getByText('That password is incorrect.')).toBeTruthy();
    expect(screen.getByLabelText('Current password').getAttribute('aria-invalid')).toBe('true');
    expect(isDisabled('Delete account')).toBe(false);
  });

  it('signs this device out once the account is gone, and the next start names the deletion', async () => {
    const app = await keep(signedInApp(front().url, await newAccount('cy@example.com')));
    const relaunch = vi.spyOn(app.platform.lifecycle, 'relaunch').mockImplementation(() => undefined);
    showOverlay(app, { type: 'deleteAccount' });
    typeIn(/^Type/, 'cy@example.com');
    typeIn('Current password', seededPassword);
    // The dialog stays busy until the restart ends the window.
    fireEvent.click(screen.getByRole('button', { name: 'Delete account' }));
    await waitFor(() => expect(relaunch).toHaveBeenCalledTimes(1), { timeout: 8000 });
    expect(app.platform.storage.read('nivora.pref.activeSourceId', z.string(), '')).toBe('local');
    expect(takeAccountDeletedToast(app.platform.storage)).toBe(true);
  });

  // Last in this file: the seeded account is deleted.
  it('repeats only the sign-out after a deletion whose sign-out failed', async () => {
    const app = await keep(signedInApp(front().url, await signInSeeded(server().url)));
    const choices: string[] = [];
    const signOutDeleted = vi.fn(async (choice: 'keep' | 'remove') => {
      choices.push(choice);
      if (choices.length === 1) throw new Error('[sign-out] the copy could not be removed');
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    app.ui.patch({ overlay: { type: 'deleteAccount' } });
    render(<AppRoot container={app}><DeleteAccountDialog app={app} focus signOutDeleted={signOutDeleted} /></AppRoot>);
    fireEvent.click(screen.getByRole('radio', { name: /Remove this device’s copy/ }));
    typeIn(/^Type/, seededEmail);
    typeIn('Current password', seededPassword);
    await press('Delete account');
    expect(screen.getByText('Your account was deleted, but this device couldn’t finish signing out. Try again.')).toBeTruthy();
    expect(document.getElementById('acct-delete-password')).toBeNull();
    // A sign-out that succeeds reopens the window, so the dialog stays busy until then.
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    await waitFor(() => expect(choices).toEqual(['remove', 'remove']));
    expect(screen.getByRole('button', { name: 'Signing out…' })).toBeTruthy();
    expect(deletionsSent()).toHaveLength(1);
    expect((await post('/api/auth/login', { identifier: seededEmail, password: seededPassword })).status).toBe(401);
    warn.mockRestore();
  });
});
