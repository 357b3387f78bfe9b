import { describe, expect, it, vi } from 'vitest';
import { createSourceAccountApi } from './account-api';
import { accountHttpClient } from './account-http';
import { makePasskey, makeSession, makeUser } from './testing-accounts';
import { useFront, type FrontAnswer } from './testing-server';

const frontOf = useFront();

const answerWith = (answer: FrontAnswer) => {
  frontOf().route = () => answer;
};
function api(saveTokens = vi.fn(async () => undefined)) {
  return { api: createSourceAccountApi(accountHttpClient({ origin: frontOf().url, token: async () => 'tok' }), saveTokens), saveTokens };
}
type Api = ReturnType<typeof createSourceAccountApi>;

describe('the account endpoints', () => {
  // Method, path and body of each call, as the account service expects them, and what comes back.
  const calls: [string, (a: Api) => Promise<unknown>, string, string, unknown, unknown, unknown][] = [
    ['me', (a) => a.me(), 'GET', '/api/auth/me', null, makeUser({ emailVerifiedAt: '2026-01-02T00:00:00Z', displayName: null }),
      { userId: 'u1', displayName: '', email: 'ana@example.com', mfaEnabled: false, recoveryCodesLeft: 0, passwordChangedAt: null,
        grammaticalGender: 'unspecified', emailVerified: true }],
    ['updateProfile', (a) => a.updateProfile({ displayName: 'Ana B' }), 'PATCH', '/api/auth/profile', { displayName: 'Ana B' },
      makeUser({ displayName: 'Ana B' }), expect.objectContaining({ displayName: 'Ana B' })],
    ['enrollTotp', (a) => a.enrollTotp(), 'POST', '/api/auth/totp/enroll', {}, { secret: 'S', uri: 'otpauth://totp/x', extra: 1 },
      { secret: 'S', uri: 'otpauth://totp/x' }],
    ['activateTotp', (a) => a.activateTotp('123456'), 'POST', '/api/auth/totp/activate', { code: '123456' }, { recoveryCodes: ['a', 'b'] },
      { recoveryCodes: ['a', 'b'] }],
    ['disableTotp', (a) => a.disableTotp('123456'), 'POST', '/api/auth/totp/disable', { code: '123456' }, null, undefined],
    ['newRecoveryCodes', (a) => a.newRecoveryCodes(), 'POST', '/api/auth/totp/recovery-codes', {}, { recoveryCodes: ['c'] }, { recoveryCodes: ['c'] }],
    ['deleteAccount', (a) => a.deleteAccount({ confirm: 'DELETE', password: 'pw' }), 'POST', '/api/account/delete',
      { confirm: 'DELETE', password: 'pw' }, { ok: true, deleted: true, at: 'x' }, { deleted: true }],
    ['listSessions', (a) => a.listSessions(), 'GET', '/api/auth/sessions', null,
      { sessions: [makeSession({ id: 'old', lastUsedAt: '2026-01-01T00:00:00Z' }), makeSession({ id: 'new', lastUsedAt: '2026-01-03T00:00:00Z' }),
        makeSession({ id: 'me', current: true, lastUsedAt: '2025-12-01T00:00:00Z' })] },
      [expect.objectContaining({ id: 'me' }), expect.objectContaining({ id: 'new' }), expect.objectContaining({ id: 'old' })]],
    ['revokeSession', (a) => a.revokeSession('a/b c'), 'DELETE', '/api/auth/sessions/a%2Fb%20c', null, null, undefined],
    ['revokeOtherSessions', (a) => a.revokeOtherSessions(), 'POST', '/api/auth/sessions/revoke-others', {}, { ok: true, revoked: 4 }, 4],
    ['listPasskeys', (a) => a.listPasskeys(), 'GET', '/api/auth/passkeys', null, { passkeys: [makePasskey({ name: null })] },
      [makePasskey({ name: null })]],
    ['removePasskey', (a) => a.removePasskey('p/1'), 'DELETE', '/api/auth/passkeys/p%2F1', null, null, undefined],
    ['sendEmailVerification', (a) => a.sendEmailVerification(), 'POST', '/api/auth/email/verify/send', {}, {}, 'sent'],
  ];

  it.each(calls)('%s sends its request and reads its answer', async (_name, call, method, path, body, answer, result) => {
    answerWith({ status: 200, body: answer ?? undefined });
    expect(await call(api().api)).toEqual(result);
    expect(frontOf().seen).toEqual([{ method, path, authorization: 'Bearer tok', body }]);
  });

  // A success whose body does not fit its record is an "http" failure without a status (the e-mail link keeps it).
  const shaped = calls.filter(([name, , , , , answer]) => answer !== null && name !== 'sendEmailVerification');
  it('checks the shape of every answer that has one', () => expect(shaped.length).toBeGreaterThanOrEqual(9));
  it.each(shaped)('%s refuses an answer of the wrong shape', async (_name, call) => {
    answerWith({ status: 200, body: [{ not: 'it' }] });
    await expect(call(api().api)).rejects.toMatchObject({ name: 'AccountError', failure: 'http', status: null });
  });

  // The profile endpoints keep the server's code; the list endpoints keep only the status.
  it.each([
    ['updateProfile', (a: Api) => a.updateProfile({ email: 'x@y.z', password: 'p' }), 409, 'email_taken', 'http', 'email_taken'],
    ['changePassword', (a: Api) => a.changePassword({ currentPassword: 'a', newPassword: 'b' }), 401, 'invalid_password', 'http', 'invalid_password'],
    ['me', (a: Api) => a.me(), 401, 'invalid_token', 'auth', 'invalid_token'],
    ['listSessions', (a: Api) => a.listSessions(), 401, 'invalid_password', 'auth', null],
    ['removePasskey', (a: Api) => a.removePasskey('p1'), 404, 'not_found', 'http', null],
    ['sendEmailVerification', (a: Api) => a.sendEmailVerification(), 429, 'resend_cooldown', 'http', 'resend_cooldown'],
    ['sendEmailVerification', (a: Api) => a.sendEmailVerification(), 401, 'invalid_password', 'auth', 'invalid_password'],
  ])('%s answered %d %s fails as %s', async (_name, call, status, code, failure, kept) => {
    answerWith({ status, body: { error: code } });
    await expect(call(api().api)).rejects.toMatchObject({ name: 'AccountError', failure, status, code: kept });
  });

  it('gives alreadyVerified when the address was confirmed before', async () => {
    answerWith({ status: 200, body: { alreadyVerified: true } });
    expect(await api().api.sendEmailVerification()).toBe('alreadyVerified');
    answerWith({ status: 200, body: { sent: 'yes' } });
    await expect(api().api.sendEmailVerification()).rejects.toMatchObject({ failure: 'http', status: 200 });
  });

  it('saves the fresh tokens a password change brings, and succeeds when the save fails', async () => {
    const saveTokens = vi.fn(async () => {
      throw new Error('keyring locked');
    });
    answerWith({ status: 200, body: { ok: true, passwordChangedAt: '2026-03-01T00:00:00Z', revokedSessions: 2, access_token: 'a2', refresh_token: 'r2', expires_in: 900 } });
    expect(await api(saveTokens).api.changePassword({ currentPassword: 'old', newPassword: 'new-password' }))
      .toEqual({ passwordChangedAt: '2026-03-01T00:00:00Z', revokedSessions: 2 });
    expect(saveTokens).toHaveBeenCalledWith({ access_token: 'a2', refresh_token: 'r2', expires_in: 900 });
  });

  it('saves nothing when a password change brings no tokens', async () => {
    answerWith({ status: 200, body: { ok: true, passwordChangedAt: '2026-03-01T00:00:00Z', revokedSessions: 0, access_token: 'only-one' } });
    const { api: a, saveTokens } = api();
    await a.changePassword({ currentPassword: 'old', newPassword: 'new-password' });
    expect(saveTokens).not.toHaveBeenCalled();
  });
});
