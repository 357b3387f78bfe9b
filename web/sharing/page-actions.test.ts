// The sharing page's actions against the real server: an invitation is
// declined, taken back and accepted; codes join once and refuse after.
import { describe, expect, it } from 'vitest';
import { signInSeeded, useAccountServer } from '../accounts/testing-server';
import { createFeedbackStore } from '../commands/feedback-store';
import { createHostFetch } from '../net/host-fetch';
import { signUp } from './testing-sharing';
import { acceptInvitation, declineInvitation, joinByCode } from './page-actions';
import { createShareRequest } from './share-request';
import { createSharingPageTransport } from './sharing-page-transport';
import { sharingPageStoreOf } from './sharing-store';

const { server } = useAccountServer();
const fetch = createHostFetch({ log: () => {} });


async function api(token: string, method: string, path: string, body?: unknown): Promise<Record<string, unknown>> {
  const res = await globalThis.fetch(`${server().url}${path}`, {
    method, headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
  });
  return (await res.json()) as Record<string, unknown>;
}

function pageOf(token: string) {
  const request = createShareRequest({ origin: server().url, fetch, auth: { token: async () => token, refresh: async () => 'rejected' } });
  const feedback = createFeedbackStore({ log: () => {} });
  const app = { feedback };
  const store = sharingPageStoreOf(app);
  store.bind(createSharingPageTransport(request, async () => null));
  const toasts = () => feedback.store.getState().toasts;
  return { app, store, toasts };
}

describe('sharing page actions', () => {
  it('declines with undo, accepts, and joins by code', async () => {
    const owner = (await signInSeeded(server().url)).access_token;
    const share = await api(owner, 'POST', '/api/shares', { entity: 'project', entityId: 'prj-1', title: 'House' });
    const shareId = String(share.id);
    await api(owner, 'POST', `/api/shares/${shareId}/members`, { email: 'bea@example.com', role: 'viewer' });
    const bea = pageOf(await signUp(server().url, 'bea@example.com'));
    await bea.store.load();
    const view = bea.store.view();
    const [invitation] = view?.status === 'ready' ? view.data.invitations : [];
    expect(invitation).toMatchObject({ entity: 'project', title: 'House', role: 'viewer', fromName: 'ana@example.com' });
    const code = invitation?.code ?? '';

    expect(await declineInvitation(bea.app, code)).toBe(true);
    expect(bea.store.view()).toMatchObject({ data: { invitations: [] } });
    bea.toasts().find((t) => t.key === 'share.x.declined')?.action?.run();
    await expect.poll(() => bea.store.view()).toMatchObject({ data: { invitations: [{ code }] } });

    expect(await acceptInvitation(bea.app, code, 'House')).toBe(true);
    expect(bea.store.view()).toMatchObject({ data: { invitations: [], sharedWithYou: [{ entityId: 'prj-1', role: 'viewer', title: 'House', slot: 'gray' }] } });
    expect(bea.toasts().map((t) => t.key)).toContain('share.x.joined');

    const made = await api(owner, 'POST', `/api/shares/${shareId}/invites`, { role: 'editor', maxUses: 1 });
    const cy = pageOf(await signUp(server().url, 'cy@example.com'));
    await cy.store.load();
    expect(await joinByCode(cy.app, String(made.code))).toEqual({ ok: true });
    expect(cy.store.view()).toMatchObject({ data: { sharedWithYou: [{ entityId: 'prj-1', role: 'editor' }] } });
    // Joining again is quiet; someone else finds the code used up.
    expect(await joinByCode(cy.app, String(made.code))).toEqual({ ok: true });
    expect(cy.toasts().filter((t) => t.key === 'share.x.joined')).toHaveLength(1);
    const dan = pageOf(await signUp(server().url, 'dan@example.com'));
    expect(await joinByCode(dan.app, String(made.code))).toEqual({ ok: false, error: 'invalid' });
    expect(dan.toasts()).toEqual([]);
  });
});
