// The sharing client, page transport and share service against the real
// server: three accounts share a list, invite, join by code, change roles,
// leave and stop; bad answers from a front fail as a whole.
import { describe, expect, it } from 'vitest';
import { decodeTokenUser } from '../accounts/account-identity';
import { signInSeeded, useAccountServer } from '../accounts/testing-server';
import { createHostFetch } from '../net/host-fetch';
import { realTimers, signUp } from './testing-sharing';
import { HttpError, ParseError } from '../sync/sync-errors';
import { inviteExpiresAt, formatInviteCode } from './invite-codes';
import type { Share } from './share-records';
import { createShareService, type ShareService } from './share-service';
import type { CachedShare } from './sharing-client';
import { SharingError, SharingPageError } from './sharing-errors';

const { server, front } = useAccountServer();
const fetch = createHostFetch({ log: () => {} });
const timers = realTimers;


const roots = new Map([['list-1', { entity: 'list' as const, title: 'Groceries' }]]);

/** One device of one account: its cache of shares is a plain map the client writes. */
function device(url: string, token: string | null): ShareService & { readonly cached: Map<string, CachedShare> } {
  const cached = new Map<string, CachedShare>();
  const service = createShareService({
    origin: url, fetch, timers,
    auth: { token: async () => token, refresh: async () => 'rejected' },
    cache: {
      activeShareOf: async (entityId) => cached.get(entityId) ?? null,
      rootOf: async (entityId) => roots.get(entityId) ?? null,
      remember: async (share: Share) => void cached.set(share.entityId, share),
    },
    roots: async (_entity, entityId) => (roots.has(entityId) ? { title: roots.get(entityId)?.title ?? '', slot: 'blue' } : null),
    currentUserId: async () => (token === null ? null : decodeTokenUser(token)?.userId ?? null),
  });
  return Object.assign(service, { cached });
}

/** The device learns the share as the publisher's listing would cache it. */
async function learn(member: ReturnType<typeof device>) {
  for (const share of await member.listShares()) member.cached.set(share.entityId, { ...share });
}

const put = (id: string) => ({
  entity: 'task', id, op: 'put' as const, data: { id, title: 'Milk', updated_at: '2026-03-29T10:00:00.000Z' }, updatedAt: '2026-03-29T10:00:00.000Z', origin: 'dev-b',
});

async function kindOf(work: Promise<unknown>): Promise<string> {
  try {
    await work;
    return 'none';
  } catch (error) {
    if (error instanceof SharingError || error instanceof SharingPageError || error instanceof HttpError) return error.kind;
    throw error;
  }
}

describe('sharing against the server', () => {
  it('shares a list, invites by e-mail and by code, and ends it', async () => {
    const url = server().url;
    const owner = device(url, (await signInSeeded(url)).access_token);
    const bea = device(url, await signUp(url, 'bea@example.com'));
    const cy = device(url, await signUp(url, 'cy@example.com'));
    const dan = device(url, await signUp(url, 'dan@example.com'));

    const created = await owner.transport.create('list-1');
    expect(created).toMatchObject({ role: 'owner', title: 'Groceries', members: [{ role: 'owner', you: true }] });
    const { shareId } = created;

    const pending = await owner.transport.invite(shareId, 'bea@example.com', 'editor');
    expect(pending).toMatchObject({ kind: 'pending', email: 'bea@example.com', accountExists: true });
    expect(await kindOf(owner.transport.invite(shareId, ' BEA@example.com', 'viewer'))).toBe('duplicate');
    expect((await owner.transport.load('list-1')).pending).toEqual([expect.objectContaining({ code: pending.code, email: 'bea@example.com' })]);

    const page = await bea.pageTransport.load();
    expect(page.invitations).toEqual([expect.objectContaining({ code: pending.code, fromName: 'ana@example.com', title: 'Groceries', role: 'editor' })]);
    await bea.pageTransport.decline(pending.code);
    expect((await bea.pageTransport.load()).invitations).toEqual([]);
    await bea.pageTransport.undecline(pending.code);
    await bea.pageTransport.accept(pending.code);
    expect((await bea.pageTransport.load()).sharedWithYou).toEqual([expect.objectContaining({ entityId: 'list-1', role: 'editor', ownerName: 'ana@example.com', slot: 'blue' })]);

    const code = await owner.transport.createCode(shareId, { role: 'viewer', maxUses: 1, expiresAt: inviteExpiresAt(new Date(), 0), email: null });
    expect(code).toMatchObject({ kind: 'code', role: 'viewer', uses: 0, maxUses: 1 });
    expect(await cy.pageTransport.join(code.code)).toBe('Groceries');
    expect(await cy.pageTransport.join(code.code)).toBeNull();
    expect(await kindOf(dan.pageTransport.join(formatInviteCode(code.code)))).toBe('notFound');

    const yours = (await owner.pageTransport.load()).yourShares;
    expect(yours).toEqual([expect.objectContaining({ entityId: 'list-1', membersN: 3, codesN: 1 })]);
    expect(yours[0]?.members).toHaveLength(3);

    // A viewer reads the channel but may not write; an editor's push reaches the owner.
    await learn(bea);
    await learn(cy);
    expect((await cy.transport.load('list-1')).role).toBe('viewer');
    expect(await kindOf(cy.transport.invite(shareId, 'dan@example.com', 'viewer'))).toBe('readOnly');
    expect(await kindOf(cy.channel(shareId).push([put('t1')]))).toBe('read_only');
    await bea.channel(shareId).push([put('t1')]);
    expect((await owner.channel(shareId).pull(0, 100)).changes.map((c) => c.id)).toEqual(['t1']);

    const cyMember = (await owner.transport.load('list-1')).members.find((m) => m.email === 'cy@example.com');
    await owner.transport.removeMember(shareId, cyMember?.userId ?? '');
    expect(await cy.endedReason(shareId)).toBe('removed');
    expect(await kindOf(cy.channel(shareId).pull(0, 100))).toBe('share_ended');

    await owner.transport.stop(shareId);
    expect(await bea.endedReason(shareId)).toBe('stopped');
    expect(await kindOf(bea.channel(shareId).pull(0, 100))).toBe('share_ended');
    expect(await bea.listShares()).toEqual([]);
  });

  it('asks nothing without a token', async () => {
    const idle = device(front().url, null);
    expect(await idle.listShares()).toEqual([]);
    expect(front().seen).toEqual([]);
  });

  // A server answer is taken whole or not at all: one bad record fails the call.
  it.each([
    ['a listing with an empty id', '/api/shares', [{ id: '' }], (s: ShareService) => s.listShares(), ParseError],
    ['members with an unknown role', '/api/shares/shr_1/members', [{ userId: 'u', email: null, displayName: null, username: '', role: 'admin', status: 'active', grammaticalGender: 'unspecified' }], (s: ShareService) => s.transport.load('list-1'), SharingError],
    ['invitations that are not a list', '/api/shares/invitations', { invitations: [] }, (s: ShareService) => s.pageTransport.load(), SharingPageError],
  ])('refuses %s', async (_label, path, body, run, type) => {
    front().route = (req) => (req.path === path ? { status: 200, body } : { status: 200, body: [] });
    const member = device(front().url, 'token');
    member.cached.set('list-1', { id: 'shr_1', entity: 'list', entityId: 'list-1', title: 'Groceries', role: 'editor' });
    await expect(run(member)).rejects.toBeInstanceOf(type);
  });

  it.each([
    ['409 code_exhausted', 409, { error: 'code_exhausted' }, 'notFound'],
    ['429', 429, { error: 'too_many_attempts' }, 'throttled'],
    ['409 already_member', 409, { error: 'already_member' }, 'none'],
    ['500', 500, { error: 'internal' }, 'failed'],
  ])('joining answered %s', async (_label, status, body, kind) => {
    front().route = () => ({ status, body });
    expect(await kindOf(device(front().url, 'token').pageTransport.join('7KQ2M9XZ'))).toBe(kind);
  });

  it('maps an unverified address to its own kind', async () => {
    front().route = () => ({ status: 403, body: { error: 'email_unverified' } });
    expect(await kindOf(device(front().url, 'token').transport.create('list-1'))).toBe('emailUnverified');
  });
});
