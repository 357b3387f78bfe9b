import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { accountOfToken, readAccountMeta, writeAccountMeta } from './account-meta';
import { capturingStore } from './testing/sync-store';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const token = (payload: object) => `h.${Buffer.from(JSON.stringify(payload)).toString('base64url')}.s`;

describe('replica account', () => {
  // Only a user name with "@" is an e-mail; a token that is not a JWT names nobody.
  it.each([
    ['subject and e-mail', token({ sub: 'u1', username: 'a@b.c' }), { sub: 'u1', email: 'a@b.c' }],
    ['a plain user name', token({ sub: 'u1', username: 'ann' }), { sub: 'u1', email: null }],
    ['no token', null, { sub: null, email: null }],
    ['not a token', 'opaque', { sub: null, email: null }],
  ])('reads the account of %s', (_label, accessToken, expected) => {
    expect(accountOfToken(accessToken)).toEqual(expected);
  });

  it('keeps the account beside its e-mail, and leaves it when the token names nobody', async () => {
    const { db } = await capturingStore(harness);
    expect(await readAccountMeta(db)).toEqual({ account: null, accountEmail: null });
    await writeAccountMeta(db, { sub: 'u1', email: 'a@b.c' });
    await writeAccountMeta(db, { sub: null, email: null });
    expect(await readAccountMeta(db)).toEqual({ account: 'u1', accountEmail: 'a@b.c' });
  });
});
