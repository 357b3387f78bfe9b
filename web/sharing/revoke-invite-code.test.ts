// Revoking invite codes with undo, over the real server and a real store
// file (the database plugin through its harness) that keeps the pending
// commit; the undo timer is moved by hand.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { decodeTokenUser } from '../accounts/account-identity';
import { signInSeeded, useAccountServer } from '../accounts/testing-server';
import { openWindowStore } from '../app/boot/store-open';
import { createFeedbackStore } from '../commands/feedback-store';
import { K } from '../core/k';
import { createHostFetch } from '../net/host-fetch';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import { createInvite, createShare } from './share-actions';
import type { Share } from './share-records';
import { createShareService } from './share-service';
import type { CachedShare } from './sharing-client';
import { sharingStoreOf } from './sharing-store';
import { keepInviteCodeRevokes, revokeInviteCode, type RevokeApp } from './revoke-invite-code';
import { createDesktopLifecycle } from '../app/bridge/lifecycle';
import { realTimers } from './testing-sharing';

const { server, front } = useAccountServer();
let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

let files = 0;
async function windowOf() {
  const token = (await signInSeeded(server().url)).access_token;
  files += 1;
  const opened = await appOn(`revoke-${files}.db`, token);
  const { app, repos, service, armed, feedback } = opened;
  const store = sharingStoreOf(app);
  store.bind(service.transport, null);
  // The seeded account is the owner in every test: each window shares its own list.
  const list = `list-${files}`;
  await createShare(app, list);
  const codes = [];
  for (let i = 0; i < 3; i += 1) codes.push((await createInvite(app, list, { role: 'editor', maxUses: null, expiryDays: 7, email: '' })).code.code);
  const onServer = async () => (await service.transport.load(list)).codes.map((c) => c.code);
  const revokes = () => front().seen.filter((s) => s.method === 'DELETE' && s.path.includes('/invites/')).length;
  const shown = () => store.state(list).codes.map((c) => c.code);
  /** The same store file opened by a new app object, as after a restart. */
  const restart = () => appOn(`revoke-${files}.db`, token);
  return { app, repos, store, service, codes, armed, feedback, onServer, revokes, shown, list, restart };
}

/** A window's app object on the store file, with the account's share service. */
async function appOn(fileName: string, token: string) {
  const { repos } = await openWindowStore(
    { platform: { invoke: harness.invoke, clock: { now: () => new Date() }, ids: { next: () => `task_${files}` } }, fileName, origin: 'dev_1' },
    { storage: memoryWebStorage(), locks: null },
  );
  const cached = new Map<string, CachedShare>();
  const service = createShareService({
    origin: front().url, fetch: createHostFetch({ log: () => {} }), timers: realTimers,
    auth: { token: async () => token, refresh: async () => 'rejected' },
    cache: {
      activeShareOf: async (id) => cached.get(id) ?? null,
      rootOf: async () => ({ entity: 'list', title: 'Groceries' }),
      remember: async (share: Share) => void cached.set(share.entityId, share),
    },
    roots: async () => null,
    currentUserId: async () => decodeTokenUser(token)?.userId ?? null,
  });
  const armed: Array<{ cb: () => void; ms: number }> = [];
  const feedback = createFeedbackStore({ log: () => {} });
  const app: RevokeApp = {
    feedback, settings: { i18n: { get: () => ({ tt: (key: string) => key }) } }, repos,
    platform: {
      clipboard: { writeText: async () => ({ ok: true }) },
      clock: { now: () => new Date(), setTimeout: (cb, ms) => armed.push({ cb, ms }), clearTimeout: () => undefined },
    },
  };
  return { app, repos, service, armed, feedback };
}

/** The window's lifecycle over a host that notes, at each command, how many revokes the server had seen. */
function lifecycleOf(seen: () => number) {
  const asked: string[] = [];
  const lifecycle = createDesktopLifecycle({
    invoke: async (cmd: string) => {
      asked.push(`${cmd} after ${seen()} revokes`);
      return null;
    },
    listen: () => () => {}, label: 'main', identity: 'release', log: () => {},
  });
  return { lifecycle, asked };
}

describe('revokeInviteCode', () => {
  it('undo within the time puts the code back where it was and sends nothing', async () => {
    const w = await windowOf();
    const before = w.revokes();
    await revokeInviteCode(w.app, w.list, w.codes[1] ?? '');
    expect(w.shown()).toEqual([w.codes[0], w.codes[2]]);
    expect(await w.repos.pendingCommits.list()).toEqual([expect.objectContaining({ kind: 'revokeInviteCode', payload: { shareId: w.store.state(w.list).shareId, inviteId: w.codes[1] } })]);
    expect(w.armed.map((t) => t.ms)).toEqual([K.toastUndoMs]);
    w.feedback.store.getState().toasts.find((t) => t.key === 'share.x.revoked')?.action?.run();
    await expect.poll(() => w.shown()).toEqual(w.codes);
    expect(await w.repos.pendingCommits.list()).toEqual([]);
    expect(w.revokes()).toBe(before);
    expect(await w.onServer()).toEqual(w.codes);
  });

  it('sends the revoke when the time is over, and at once on quit', async () => {
    const w = await windowOf();
    await revokeInviteCode(w.app, w.list, w.codes[0] ?? '');
    w.armed[0]?.cb();
    await expect.poll(() => w.onServer()).toEqual([w.codes[1], w.codes[2]]);
    await revokeInviteCode(w.app, w.list, w.codes[2] ?? '');
    w.store.quit();
    await expect.poll(() => w.onServer()).toEqual([w.codes[1]]);
    await expect.poll(() => w.repos.pendingCommits.list()).toEqual([]);
  });

  it('sends a revoke a closed window left behind once the client binds', async () => {
    const w = await windowOf();
    const shareId = w.store.state(w.list).shareId;
    await w.repos.pendingCommits.add({ id: 'revoke-1-1', kind: 'revokeInviteCode', payload: { shareId, inviteId: w.codes[0] }, commitAt: new Date().toISOString(), createdAt: new Date().toISOString() });
    await revokeInviteCode(w.app, w.list, w.codes[1] ?? ''); // registers the bind hook, held in memory
    w.store.bind(w.service.transport, null);
    await expect.poll(() => w.onServer()).toEqual([w.codes[1], w.codes[2]]);
    expect((await w.repos.pendingCommits.list()).map((r) => r.id)).toEqual([expect.stringMatching(/^revoke-\d+-1$/)]);
  });

  it('sends a held revoke before the host is asked to quit', async () => {
    const w = await windowOf();
    const { lifecycle, asked } = lifecycleOf(w.revokes);
    keepInviteCodeRevokes(w.app, lifecycle);
    const before = w.revokes();
    await revokeInviteCode(w.app, w.list, w.codes[0] ?? '');
    await lifecycle.finishQuit();
    expect(asked).toEqual([`app_quit after ${before + 1} revokes`]);
    expect(await w.onServer()).toEqual([w.codes[1], w.codes[2]]);
    expect(await w.repos.pendingCommits.list()).toEqual([]);
  });

  it('sends a revoke the server missed at quit once the restarted app binds', async () => {
    const w = await windowOf();
    const { lifecycle } = lifecycleOf(w.revokes);
    keepInviteCodeRevokes(w.app, lifecycle);
    front().route = (req) => (req.method === 'DELETE' ? { status: 503, body: { error: 'unavailable' } } : null);
    await revokeInviteCode(w.app, w.list, w.codes[1] ?? '');
    await lifecycle.finishQuit();
    expect(await w.repos.pendingCommits.list()).toEqual([expect.objectContaining({ kind: 'revokeInviteCode', attempts: 1 })]);
    front().route = null;
    const after = await w.restart();
    keepInviteCodeRevokes(after.app, lifecycleOf(w.revokes).lifecycle);
    expect(await w.onServer()).toEqual(w.codes);
    sharingStoreOf(after.app).bind(after.service.transport, null);
    await expect.poll(() => w.onServer()).toEqual([w.codes[0], w.codes[2]]);
    await expect.poll(() => after.repos.pendingCommits.list()).toEqual([]);
  });
});
