// The replica's account over a real store: which tokens it lets through, and
// what it records, from the replica's own history.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { capturingStore } from '../store/testing/sync-store';
import { readAccountMeta, type TokenAccount } from '../store/account-meta';
import { replicaAccountGuard } from './replica-account-guard';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

const A: TokenAccount = { sub: 'usr_a', email: 'a@example.com' };
const B: TokenAccount = { sub: 'usr_b', email: 'b@example.com' };
const KEY: TokenAccount = { sub: null, email: null };

type Case = [string, { meta?: Record<string, string>; outbox?: boolean }, TokenAccount, { allows: TokenAccount[]; refuses: TokenAccount[]; account: string | null }];

describe('replicaAccountGuard', () => {
  // A fresh replica takes the first account; one with history but no account refuses every account.
  it.each<Case>([
    ['a fresh replica adopts the token account', {}, A, { allows: [A], refuses: [B, KEY], account: 'usr_a' }],
    ['a fresh replica under an API key stays open', {}, KEY, { allows: [A, B, KEY], refuses: [], account: null }],
    ['a replica bound to A refuses B', { meta: { account: 'usr_a' } }, B, { allows: [A], refuses: [B, KEY], account: 'usr_a' }],
    ['a cursor without an account or token holds the replica', { meta: { cursor: '12' } }, KEY, { allows: [KEY], refuses: [A, B], account: '?' }],
    ['queued work without an account holds it too', { outbox: true }, KEY, { allows: [KEY], refuses: [A], account: '?' }],
    ['a zero cursor is no history', { meta: { cursor: '0' } }, KEY, { allows: [A, KEY], refuses: [], account: null }],
  ])('%s', async (_label, given, token, expected) => {
    const { db, write } = await capturingStore(harness);
    for (const [key, value] of Object.entries(given.meta ?? {})) await db.execute('INSERT INTO sync_meta (key, value) VALUES ($1, $2)', [key, value]);
    if (given.outbox === true) await write({ kind: 'list.insert', row: { id: 'l1', title: 'L' } });
    const guard = replicaAccountGuard(db, async () => token);
    await guard.ready;
    for (const account of expected.allows) expect(guard.allows(account), `allows ${account.sub}`).toBe(true);
    for (const account of expected.refuses) expect(guard.allows(account), `refuses ${account.sub}`).toBe(false);
    expect((await readAccountMeta(db)).account).toBe(expected.account);
  });

  it('reassigns a held replica to the account that signed in', async () => {
    const { db } = await capturingStore(harness);
    await db.execute("INSERT INTO sync_meta (key, value) VALUES ('account', 'usr_a'), ('accountEmail', 'a@example.com')");
    const guard = replicaAccountGuard(db, async () => B);
    await guard.ready;
    expect(guard.email()).toBe('a@example.com');
    await guard.reassign({ sub: 'usr_b', email: null });
    expect([guard.allows(B), guard.allows(A), guard.email()]).toEqual([true, false, null]);
    expect(await readAccountMeta(db)).toEqual({ account: 'usr_b', accountEmail: null });
  });
});
