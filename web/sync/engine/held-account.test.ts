// A sign-in of the wrong account over a real replica bound to A: B's tokens
// leave the token store, and the held prompt tells A's e-mail and the count.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { memorySecrets } from '../../accounts/testing-secrets';
import { createTokenStore } from '../../accounts/token-store';
import { capturingStore } from '../store/testing/sync-store';
import { replicaAccountGuard } from './replica-account-guard';
import { heldAccount } from './source-sync';
import { accountOfToken } from '../store/account-meta';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

const token = (sub: string, username: string) => `h.${Buffer.from(JSON.stringify({ sub, username })).toString('base64url')}.s`;

describe('heldAccount', () => {
  it.each([
    ['holds the tokens of another account', 'usr_b', false],
    ['lets the replica\'s own account sync', 'usr_a', true],
  ])('%s', async (_label, sub, allowed) => {
    const { db, write } = await capturingStore(harness);
    await db.execute("INSERT INTO sync_meta (key, value) VALUES ('account', 'usr_a'), ('accountEmail', 'a@example.com')");
    await write({ kind: 'list.insert', row: { id: 'l1', title: 'L' } });
    const tokens = createTokenStore({ secrets: memorySecrets().secrets, clock: { now: () => new Date() } });
    await tokens.save('ds_home', { access_token: token(sub, `${sub}@example.com`), refresh_token: 'r', expires_in: 600 });
    const guard = replicaAccountGuard(db, async () => accountOfToken((await tokens.load('ds_home'))?.accessToken ?? null));
    const engine = { signedIn: vi.fn(async () => ({ ok: true as const })), pendingCount: async () => 1 };
    const journal = { list: async () => [{ id: 'j1', sourceId: 'ds_home' }, { id: 'j2', sourceId: 'local' }] };
    const held = heldAccount({ engine, guard, tokens, id: 'ds_home', refresher: { start: async () => true }, journal, sourceId: 'ds_home' });
    const answer = await held.signedIn();
    expect(answer.ok).toBe(allowed);
    expect((await tokens.load('ds_home')) !== null).toBe(allowed);
    expect(await held.heldReplica()).toEqual(allowed ? null : { email: 'a@example.com', pending: 2 });
  });
});

describe('a first sign-in on a replica with no owner yet', () => {
  it('records the account at once, so a restart before the first sync still lets it in', async () => {
    const { db } = await capturingStore(harness);
    const tokens = createTokenStore({ secrets: memorySecrets().secrets, clock: { now: () => new Date() } });
    const tokenAccount = async () => accountOfToken((await tokens.load('ds_home'))?.accessToken ?? null);
    const guard = replicaAccountGuard(db, tokenAccount);
    await guard.ready;
    await tokens.save('ds_home', { access_token: token('usr_a', 'a@example.com'), refresh_token: 'r', expires_in: 600 });
    const engine = { signedIn: vi.fn(async () => ({ ok: true as const })), pendingCount: async () => 0 };
    const held = heldAccount({ engine, guard, tokens, id: 'ds_home', refresher: { start: async () => true }, journal: { list: async () => [] }, sourceId: 'ds_home' });
    expect((await held.signedIn()).ok).toBe(true);
    // The first sync wrote its cursor; the person is signed out before it recorded anything else.
    await db.execute("INSERT INTO sync_meta (key, value) VALUES ('cursor', '7')");
    await tokens.clear('ds_home');
    const restarted = replicaAccountGuard(db, tokenAccount);
    await restarted.ready;
    expect(restarted.allows({ sub: 'usr_a', email: 'a@example.com' })).toBe(true);
    expect(restarted.email()).toBe('a@example.com');
  });
});
