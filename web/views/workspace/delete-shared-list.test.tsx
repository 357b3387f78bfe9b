// @vitest-environment jsdom
// Deleting a list the user shares, from its dialog on a real store against
// the real server: the dialog names who loses it, the share ends before the
// delete, and a share that cannot end keeps the list.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { decodeTokenUser } from '../../accounts/account-identity';
import { signInSeeded, useAccountServer } from '../../accounts/testing-server';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { createHostFetch } from '../../net/host-fetch';
import { createInvite, createShare } from '../../sharing/share-actions';
import { createShareService } from '../../sharing/share-service';
import { sharingStoreOf } from '../../sharing/sharing-store';
import { realTimers, signUp } from '../../sharing/testing-sharing';
import { localSharing } from '../../sync/share/local-sharing';
import { WorkspaceOverlays } from './WorkspaceDialogs';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'A', title: 'Errands', order: 0 } },
  { kind: 'task.insert', row: { id: 'r', listId: 'A', title: 'Pay rent' } },
  { kind: 'task.setLists', taskId: 'r', listIds: ['A'] },
];

const { server, front } = useAccountServer();
const fetch = createHostFetch({ log: () => {} });
let members = 0;

afterEach(cleanup);

describe('deleting a shared list', { timeout: 20000 }, () => {
  const store = appsOnStore();

  /** The owner's window with list A shared with one member, its sharing store bound to the account. */
  async function ownerWindow() {
    const w = await store.open(seed);
    const token = (await signInSeeded(server().url)).access_token;
    const now = () => new Date().toISOString();
    const service = createShareService({
      origin: front().url, fetch, timers: realTimers, auth: { token: async () => token, refresh: async () => 'rejected' },
      ...localSharing(w.executor, now), currentUserId: async () => decodeTokenUser(token)?.userId ?? null,
    });
    sharingStoreOf(w.app).bind(service.transport, null);
    expect(await createShare(w.app, 'A')).toEqual({ ok: true });
    const shareId = sharingStoreOf(w.app).state('A').shareId;
    const made = await createInvite(w.app, 'A', { role: 'editor', maxUses: 1, expiryDays: 1, email: '' });
    members += 1;
    const email = `member-${members}@example.com`;
    const memberToken = await signUp(server().url, email);
    const member = createShareService({
      origin: front().url, fetch, timers: realTimers,
      auth: { token: async () => memberToken, refresh: async () => 'rejected' },
      cache: { activeShareOf: async () => null, rootOf: async () => null, remember: async () => undefined },
      roots: async () => null, currentUserId: async () => null,
    });
    await member.pageTransport.join(made.code.code);
    // The share's cache row reaches the read model as the publisher's broadcast brings it.
    await w.app.readModel.load();
    return { ...w, service, shareId, email };
  }

  const live = async (w: Awaited<ReturnType<typeof ownerWindow>>) =>
    (await w.executor.select("SELECT id FROM lists WHERE id = 'A' AND deleted_at IS NULL")).length === 1;

  it.each([
    ['the server ends the share: the list goes', null, 'stopped', false],
    ['the server refuses to end it: the list stays', 503, null, true],
  ] as const)('%s', async (_name, refusal, reason, kept) => {
    const w = await ownerWindow();
    render(<AppRoot container={w.app}><WorkspaceOverlays app={w.app} /></AppRoot>);
    w.app.ui.patch({ overlay: { type: 'deleteList', arg: 'A' } });
    await screen.findByText(`Shared with ${w.email}. They lose access on all their devices.`, undefined, { timeout: 8000 });
    if (refusal !== null) front().route = (req) => (req.method === 'DELETE' && req.path === `/api/shares/${w.shareId}` ? { status: refusal, body: { error: 'unavailable' } } : null);
    const confirm = screen.getByRole('button', { name: 'Delete list' });
    await waitFor(() => expect((confirm as HTMLButtonElement).disabled).toBe(false), { timeout: 8000 });
    fireEvent.click(confirm);
    if (kept) await screen.findByText('Couldn’t delete the list. Nothing was deleted. Try again.', undefined, { timeout: 8000 });
    else await waitFor(() => expect(w.app.ui.get().overlay).toBeNull(), { timeout: 8000 });
    front().route = null;
    expect(await live(w)).toBe(kept);
    expect(await w.service.endedReason(w.shareId)).toBe(reason);
  });
});
