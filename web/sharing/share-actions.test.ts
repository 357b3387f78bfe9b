// The share dialog's actions against the real server (through a front that
// counts requests): what each leaves in the dialog's state, on the server,
// and in the toasts.
import { describe, expect, it } from 'vitest';
import { decodeTokenUser } from '../accounts/account-identity';
import { signInSeeded, useAccountServer } from '../accounts/testing-server';
import { createFeedbackStore } from '../commands/feedback-store';
import { createHostFetch } from '../net/host-fetch';
import { realTimers, signUp } from './testing-sharing';
import { loadShareMembers, shareMemberNames, stopListShare } from './list-share';
import { changeMemberRole, createInvite, createShare, invitePerson, leaveShare, removePerson, stopSharing, type SharingApp } from './share-actions';
import type { Share } from './share-records';
import { createShareService } from './share-service';
import type { CachedShare } from './sharing-client';
import { sharingStoreOf } from './sharing-store';

const { server, front } = useAccountServer();
const fetch = createHostFetch({ log: () => {} });
const timers = realTimers;


/** A window of one account: a real feedback store, a clipboard that takes or refuses text, and its sharing store bound. */
async function windowOf(token: string, clipboardWorks = true) {
  const cached = new Map<string, CachedShare>();
  const service = createShareService({
    origin: front().url, fetch, timers,
    auth: { token: async () => token, refresh: async () => 'rejected' },
    cache: {
      activeShareOf: async (id) => cached.get(id) ?? null,
      rootOf: async (id) => (id === 'list-1' ? { entity: 'list', title: 'Groceries' } : null),
      remember: async (share: Share) => void cached.set(share.entityId, share),
    },
    roots: async () => null,
    currentUserId: async () => decodeTokenUser(token)?.userId ?? null,
  });
  const copied: string[] = [];
  const feedback = createFeedbackStore({ log: () => {} });
  const app: SharingApp = {
    feedback,
    platform: {
      clipboard: { writeText: async (text) => (clipboardWorks ? (copied.push(text), { ok: true }) : { ok: false }) },
      clock: { now: () => today },
    },
    settings: { i18n: { get: () => ({ tt: (key: string) => key }) } },
  };
  sharingStoreOf(app).bind(service.transport, null);
  const learn = async () => {
    for (const share of await service.listShares()) cached.set(share.entityId, share);
  };
  const toasts = () => feedback.store.getState().toasts.map((t) => t.key);
  return { app, service, copied, feedback, learn, toasts, store: sharingStoreOf(app) };
}

// The server refuses codes that have already expired, so the window's clock is the real one.
const today = new Date();

const shareHits = () => front().seen.filter((s) => s.method === 'POST' && s.path === '/api/shares').length;

describe('share actions', () => {
  it('share, invite, change a role with undo, create a code, leave and stop', async () => {
    const owner = await windowOf((await signInSeeded(server().url)).access_token);
    const bea = await windowOf(await signUp(server().url, 'bea@example.com'));

    // Two clicks while the first runs share once.
    const [first, second] = await Promise.all([createShare(owner.app, 'list-1'), createShare(owner.app, 'list-1')]);
    expect([first, second]).toEqual([{ ok: true }, { ok: true }]);
    expect(shareHits()).toBe(1);
    const shareId = owner.store.state('list-1').shareId;

    front().seen.length = 0;
    expect(await invitePerson(owner.app, 'list-1', 'bea', 'editor')).toEqual({ ok: false, error: 'invalid' });
    expect(await invitePerson(owner.app, 'list-1', 'bea@example.com', 'editor')).toMatchObject({ ok: true });
    // Another letter case and spaces are the same address: refused here, without a request.
    const requests = front().seen.length;
    expect(await invitePerson(owner.app, 'list-1', '  BEA@example.com ', 'viewer')).toEqual({ ok: false, error: 'duplicate' });
    expect(front().seen.length).toBe(requests);

    const pendingCode = owner.store.state('list-1').pending[0]?.code ?? '';
    await bea.service.pageTransport.accept(pendingCode);
    await owner.store.load('list-1');
    const beaId = owner.store.state('list-1').members.find((m) => m.email === 'bea@example.com')?.userId ?? '';

    expect(await changeMemberRole(owner.app, 'list-1', beaId, 'viewer')).toBe(true);
    await bea.learn();
    await bea.store.load('list-1');
    expect(bea.store.state('list-1').role).toBe('viewer');
    // Undo puts the old role back on the server and offers no undo of its own.
    owner.feedback.store.getState().toasts.find((t) => t.key === 'share.x.roleChanged')?.action?.run();
    await expect.poll(async () => (await owner.service.transport.load('list-1')).members.find((m) => m.userId === beaId)?.role).toBe('editor');

    const made = await createInvite(owner.app, 'list-1', { role: 'viewer', maxUses: 5, expiryDays: 0, email: '' });
    expect(made.copied).toBe(true);
    expect(owner.copied).toEqual([`${made.code.code.slice(0, 4)}-${made.code.code.slice(4)}`]);
    expect(made.code.expiresAt).toBe(new Date(today.getFullYear(), today.getMonth(), today.getDate(), 23, 59, 59, 999).toISOString());
    expect(owner.store.state('list-1').codes.map((c) => c.code)).toEqual([made.code.code]);
    expect(owner.toasts()).toContain('share.x.codeCreated');

    await bea.store.load('list-1');
    expect(await leaveShare(bea.app, 'list-1')).toBe(true);
    expect(bea.store.state('list-1').ended).toBe(true);
    expect(await bea.service.endedReason(shareId)).toBe('removed');

    expect(await stopSharing(owner.app, 'list-1')).toBe(true);
    expect(owner.store.state('list-1')).toMatchObject({ ended: true, pending: [], codes: [] });
    expect(owner.toasts()).toContain('share.toast.stopped');
    expect(await owner.service.endedReason(shareId)).toBe('stopped');
  });

  it('keeps a made code when the clipboard refuses it and says so', async () => {
    const owner = await windowOf((await signInSeeded(server().url)).access_token, false);
    await createShare(owner.app, 'list-1');
    const made = await createInvite(owner.app, 'list-1', { role: 'editor', maxUses: null, expiryDays: 'never', email: '' });
    expect(made).toMatchObject({ copied: false, code: { expiresAt: null } });
    expect(owner.toasts()).toEqual(['admin.err.generic']);
  });

  it('removes a pending invitation and puts a refused role change back', async () => {
    const owner = await windowOf((await signInSeeded(server().url)).access_token);
    await createShare(owner.app, 'list-1');
    await invitePerson(owner.app, 'list-1', 'nobody@example.com', 'viewer');
    const code = owner.store.state('list-1').pending[0]?.code ?? '';
    expect(await removePerson(owner.app, 'list-1', { kind: 'pending', code })).toBe(true);
    expect(owner.store.state('list-1').pending).toEqual([]);
    expect((await owner.service.transport.load('list-1')).pending).toEqual([]);

    // A dialog still showing a member another device removed: the change is refused and undone here.
    const [ownerRow] = owner.store.state('list-1').members;
    if (!ownerRow) throw new Error('the owner is listed');
    owner.store.patch('list-1', (s) => ({ ...s, members: [...s.members, { ...ownerRow, userId: 'usr_gone', role: 'editor', you: false }] }));
    expect(await changeMemberRole(owner.app, 'list-1', 'usr_gone', 'viewer')).toBe(false);
    expect(owner.store.state('list-1').members.find((m) => m.userId === 'usr_gone')?.role).toBe('editor');
    expect(owner.toasts()).toContain('admin.err.generic');
  });

  it('names the other members before a delete and stops the share of a deleted list', async () => {
    const owner = await windowOf((await signInSeeded(server().url)).access_token);
    const cy = await windowOf(await signUp(server().url, 'cy@example.com'));
    await createShare(owner.app, 'list-1');
    const shareId = owner.store.state('list-1').shareId;
    const made = await createInvite(owner.app, 'list-1', { role: 'editor', maxUses: 1, expiryDays: 1, email: '' });
    await cy.service.pageTransport.join(made.code.code);
    await loadShareMembers(owner.app, 'list-1', true);
    expect(shareMemberNames(owner.app, 'list-1')).toEqual(['cy@example.com']);

    // A member deleting their copy of the list asks the server nothing.
    front().seen.length = 0;
    expect(await stopListShare(cy.app, 'list-1', false)).toBe(true);
    expect(front().seen).toEqual([]);

    expect(await stopListShare(owner.app, 'list-1', true)).toBe(true);
    expect(await owner.service.endedReason(shareId)).toBe('stopped');
    expect(shareMemberNames(owner.app, 'list-1')).toBeNull();
    // Stopped already: nothing left to stop.
    expect(await stopListShare(owner.app, 'list-1', true)).toBe(true);
  });
});
