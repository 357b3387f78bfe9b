import { describe, expect, it, vi } from 'vitest';
import { createSourceAccountApi } from './account-api';
import { accountHttpClient } from './account-http';
import { createAccountStore, type AccountStoreOptions } from './account-store';
import { makeSession, makeUser } from './testing-accounts';
import { useFront, type FrontAnswer } from './testing-server';

const frontOf = useFront();

/** Answers by "METHOD /path"; a function answers each call anew. */
function serve(table: Record<string, FrontAnswer | (() => FrontAnswer | Promise<FrontAnswer>)>) {
  frontOf().route = ({ method, path }) => {
    const entry = table[`${method} ${path}`];
    return typeof entry === 'function' ? entry() : (entry ?? null);
  };
}

function storeWith(options: AccountStoreOptions = {}) {
  const onSessionEnded = vi.fn();
  const api = createSourceAccountApi(accountHttpClient({ origin: frontOf().url, token: async () => 'tok' }), async () => undefined);
  return { store: createAccountStore(api, { onSessionEnded, ...options }), onSessionEnded };
}

const refused: FrontAnswer = { status: 401 };
const ready = (items: unknown[]) => ({ status: 'ready', items });

describe('createAccountStore', () => {
  it('ends the session once for a burst of refused tokens, and again after a success', async () => {
    serve({ 'GET /api/auth/me': refused, 'GET /api/auth/sessions': refused, 'GET /api/auth/passkeys': refused });
    const { store, onSessionEnded } = storeWith();
    await store.load();
    expect(onSessionEnded).toHaveBeenCalledTimes(1);
    expect(store.getState()).toMatchObject({ identity: 'idle', sessions: { status: 'error' }, passkeys: { status: 'error' } });
    serve({ 'GET /api/auth/sessions': { status: 200, body: { sessions: [] } } });
    await store.loadSessions();
    serve({ 'GET /api/auth/sessions': refused });
    await store.loadSessions();
    expect(onSessionEnded).toHaveBeenCalledTimes(2);
  });

  it('treats a wrong password as a wrong password, not as an ended session', async () => {
    serve({ 'PATCH /api/auth/profile': { status: 401, body: { error: 'invalid_password' } } });
    const { store, onSessionEnded } = storeWith();
    expect(await store.updateProfile({ email: 'new@example.com', password: 'nope' })).toEqual({ ok: false, error: 'wrongPassword' });
    expect(onSessionEnded).not.toHaveBeenCalled();
  });

  it('is signed out without stored tokens, and sends nothing', async () => {
    const { store } = storeWith({ tokenUser: async () => null });
    await store.loadIdentity();
    expect(store.getState()).toMatchObject({ identity: 'signedOut', tokenUser: null });
    expect(frontOf().seen).toEqual([]);
  });

  it('is signed out on a server without accounts, after noting the token user', async () => {
    const { store } = storeWith({ withoutAccounts: true });
    await store.loadIdentity();
    expect(store.getState().identity).toBe('signedOut');
    expect(frontOf().seen).toEqual([]);
  });

  it('joins callers of one identity load and keeps a loaded profile when a later one fails', async () => {
    serve({ 'GET /api/auth/me': { status: 200, body: makeUser({ displayName: 'Ana' }) } });
    const { store, onSessionEnded } = storeWith({ tokenUser: async () => ({ userId: 'u1', username: 'ana' }) });
    await Promise.all([store.loadIdentity(), store.loadIdentity()]);
    expect(frontOf().seen).toHaveLength(1);
    expect(store.getState()).toMatchObject({ identity: 'ready', tokenUser: { userId: 'u1' }, profile: { displayName: 'Ana' } });
    serve({ 'GET /api/auth/me': refused });
    await store.loadIdentity();
    expect(store.getState()).toMatchObject({ identity: 'ready', profile: { displayName: 'Ana' } });
    expect(onSessionEnded).not.toHaveBeenCalled();
  });

  it('shows an error when the first identity load fails', async () => {
    serve({ 'GET /api/auth/me': { status: 500 } });
    const { store } = storeWith({ tokenUser: async () => ({ userId: 'u1', username: 'ana' }) });
    await store.loadIdentity();
    expect(store.getState().identity).toBe('error');
  });

  it('drops a profile answer that arrives after a newer profile update', async () => {
    let release: (a: FrontAnswer) => void = () => undefined;
    serve({
      'GET /api/auth/me': () => new Promise<FrontAnswer>((done) => (release = done)),
      'PATCH /api/auth/profile': { status: 200, body: makeUser({ displayName: 'Newer' }) },
    });
    const { store } = storeWith();
    const loading = store.load();
    await vi.waitFor(() => expect(frontOf().seen.some((r) => r.path === '/api/auth/me')).toBe(true));
    expect(await store.updateProfile({ displayName: 'Newer' })).toMatchObject({ ok: true, profile: { displayName: 'Newer' } });
    release({ status: 200, body: makeUser({ displayName: 'Older' }) });
    await loading;
    expect(store.getState().profile.displayName).toBe('Newer');
  });

  it('keeps only the current session after signing out the others, and gives the server count', async () => {
    serve({
      'GET /api/auth/sessions': { status: 200, body: { sessions: [makeSession({ id: 'a' }), makeSession({ id: 'me', current: true })] } },
      'POST /api/auth/sessions/revoke-others': { status: 200, body: { ok: true, revoked: 4 } },
    });
    const { store } = storeWith();
    await store.loadSessions();
    expect(await store.revokeOthers()).toBe(4);
    expect(store.getState()).toMatchObject({ busy: false, sessions: ready([expect.objectContaining({ id: 'me' })]) });
  });

  it('removes a revoked session and a removed passkey from their ready lists', async () => {
    serve({
      'GET /api/auth/sessions': { status: 200, body: { sessions: [makeSession({ id: 'a' }), makeSession({ id: 'b' })] } },
      'GET /api/auth/passkeys': { status: 200, body: { passkeys: [{ id: 'p1', name: null, createdAt: '2026-01-01T00:00:00Z', lastUsedAt: null }] } },
      'GET /api/auth/me': { status: 200, body: makeUser() },
      'DELETE /api/auth/sessions/a': { status: 204 },
      'DELETE /api/auth/passkeys/p1': { status: 204 },
    });
    const { store } = storeWith();
    await store.load();
    expect(await store.revokeSession('a')).toBe(true);
    expect(await store.removePasskey('p1')).toBe(true);
    expect(await store.removePasskey('gone')).toBe(false);
    expect(store.getState()).toMatchObject({ sessions: ready([expect.objectContaining({ id: 'b' })]), passkeys: ready([]), busy: false });
  });

  it('follows two-step verification on and off in the profile', async () => {
    serve({
      'POST /api/auth/totp/activate': { status: 200, body: { recoveryCodes: ['a', 'b', 'c'] } },
      'POST /api/auth/totp/disable': { status: 204 },
      'POST /api/auth/totp/recovery-codes': { status: 200, body: { recoveryCodes: ['d', 'e'] } },
    });
    const { store } = storeWith();
    expect(await store.activateTotp('123456')).toEqual({ ok: true, value: ['a', 'b', 'c'] });
    expect(store.getState().profile).toMatchObject({ mfaEnabled: true, recoveryCodesLeft: 3 });
    expect(await store.newRecoveryCodes()).toEqual({ ok: true, value: ['d', 'e'] });
    expect(store.getState().profile.recoveryCodesLeft).toBe(2);
    expect(await store.disableTotp('123456')).toEqual({ ok: true });
    expect(store.getState().profile).toMatchObject({ mfaEnabled: false, recoveryCodesLeft: 0 });
  });

  it('records a password change and keeps only this session', async () => {
    serve({
      'GET /api/auth/sessions': { status: 200, body: { sessions: [makeSession({ id: 'a' }), makeSession({ id: 'me', current: true })] } },
      'POST /api/auth/password': { status: 200, body: { ok: true, passwordChangedAt: '2026-04-01T00:00:00Z', revokedSessions: 1 } },
    });
    const { store } = storeWith();
    await store.loadSessions();
    expect(await store.changePassword({ currentPassword: 'a', newPassword: 'b' }))
      .toEqual({ ok: true, passwordChangedAt: '2026-04-01T00:00:00Z', revokedSessions: 1 });
    expect(store.getState()).toMatchObject({ profile: { passwordChangedAt: '2026-04-01T00:00:00Z' }, sessions: ready([expect.objectContaining({ id: 'me' })]) });
  });

  // The server's code decides what the person is told; an unknown code or a dropped connection is "failed".
  it.each([
    ['deleteAccount', 'confirmation_mismatch', 'confirm'],
    ['deleteAccount', 'invalid_password', 'wrongPassword'],
    ['deleteAccount', 'invalid_code', 'code'],
    ['deleteAccount', 'last_admin', 'lastAdmin'],
    ['deleteAccount', 'locked', 'locked'],
    ['deleteAccount', 'toString', 'failed'],
    ['updateProfile', 'email_taken', 'emailUsed'],
    ['changePassword', 'invalid_password', 'wrongPassword'],
    ['changePassword', 'email_taken', 'failed'],
    ['activateTotp', 'invalid_code', 'code'],
    ['disableTotp', 'invalid_code', 'code'],
    ['enrollTotp', 'invalid_code', 'failed'],
    ['newRecoveryCodes', 'invalid_code', 'failed'],
  ] as const)('%s answered %s gives %s', async (action, code, error) => {
    frontOf().route = () => ({ status: 400, body: { error: code } });
    const { store } = storeWith();
    const calls = {
      deleteAccount: () => store.deleteAccount({ confirm: 'x', password: 'y' }),
      updateProfile: () => store.updateProfile({ email: 'a@b.c', password: 'p' }),
      changePassword: () => store.changePassword({ currentPassword: 'a', newPassword: 'b' }),
      activateTotp: () => store.activateTotp('1'),
      disableTotp: () => store.disableTotp('1'),
      enrollTotp: () => store.enrollTotp(),
      newRecoveryCodes: () => store.newRecoveryCodes(),
    };
    expect(await calls[action]()).toEqual({ ok: false, error });
    expect(store.getState().busy).toBe(false);
  });
});
