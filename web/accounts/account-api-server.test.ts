// The account API against the real nivora-server: every call the account
// pages make reaches a route, and each answer passes the record check.
import { createHmac } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { createSourceAccountApi } from './account-api';
import { accountHttpClient } from './account-http';
import { seededEmail, seededPassword, signInSeeded, useAccountServer } from './testing-server';

/** The authenticator's current code for a base32 key. */
function codeFor(key: string, at = Date.now()): string {
  const bytes: number[] = [];
  let buffer = 0;
  let held = 0;
  for (const letter of key) {
    buffer = (buffer << 5) | 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567'.indexOf(letter);
    held += 5;
    if (held >= 8) bytes.push((buffer >> (held -= 8)) & 0xff);
  }
  const step = Buffer.alloc(8);
  step.writeBigUInt64BE(BigInt(Math.floor(at / 30_000)));
  const mac = createHmac('sha1', Buffer.from(bytes)).update(step).digest();
  return String((mac.readUInt32BE(mac.readUInt8(19) & 0xf) & 0x7fffffff) % 1_000_000).padStart(6, '0');
}

describe('the account API on nivora-server', () => {
  const { server: serverOf } = useAccountServer();

  it('reads every answer of the account pages, from profile to deletion', async () => {
    const url = serverOf().url;
    const { access_token: token } = await signInSeeded(url);
    const other = await signInSeeded(url);
    const api = createSourceAccountApi(accountHttpClient({ origin: url, token: async () => token }), async () => undefined);

    expect(await api.me()).toMatchObject({ email: seededEmail, mfaEnabled: false, emailVerified: false });
    expect(await api.updateProfile({ displayName: 'Ana', grammaticalGender: 'feminine' })).toMatchObject({ displayName: 'Ana', grammaticalGender: 'feminine' });
    expect(await api.sendEmailVerification()).toBe('sent');
    expect(await api.listPasskeys()).toEqual([]);
    const [here, there] = await api.listSessions();
    expect([here?.current, there?.current]).toEqual([true, false]);

    const { secret, uri } = await api.enrollTotp();
    expect(uri).toContain(`secret=${secret}`);
    expect((await api.activateTotp(codeFor(secret))).recoveryCodes).toHaveLength(10);
    const [spare = ''] = (await api.newRecoveryCodes()).recoveryCodes;
    expect(await api.me()).toMatchObject({ mfaEnabled: true, recoveryCodesLeft: 10 });
    // The code just used works once; a recovery code turns two-step off without waiting for the next one.
    await api.disableTotp(spare);
    expect(await api.me()).toMatchObject({ mfaEnabled: false });

    const newPassword = 'another-long-passphrase';
    expect(await api.changePassword({ currentPassword: seededPassword, newPassword })).toMatchObject({ revokedSessions: 1 });
    expect((await api.listSessions()).map((s) => s.id)).toEqual([here?.id]);
    const elsewhere = createSourceAccountApi(accountHttpClient({ origin: url, token: async () => other.access_token }), async () => undefined);
    await expect(elsewhere.me()).rejects.toMatchObject({ failure: 'auth', status: 401 });
    await expect(api.revokeSession(there?.id ?? '')).rejects.toMatchObject({ failure: 'http', status: 404 });
    expect(await api.revokeOtherSessions()).toBe(0);
    expect(await api.deleteAccount({ confirm: seededEmail, password: newPassword })).toEqual({ deleted: true });
  });
});
