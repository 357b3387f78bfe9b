// The share channels of real stores against the real server: owners publish
// and adopt, members follow, and shares end on the device the way the server
// says they ended.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { messages } from '../../../assets/catalogue/messages';
import { signUp } from '../../sharing/testing-sharing';
import { useAccountServer } from '../../accounts/testing-server';
import { decodeTokenUser } from '../../accounts/account-identity';
import type { BannerMessage } from '../../commands/feedback-types';
import { createI18n } from '../../i18n/i18n';
import { createHostFetch } from '../../net/host-fetch';
import { sharingPageStoreOf, sharingStoreOf } from '../../sharing/sharing-store';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createSyncEngine, type SyncEngine } from '../engine/sync-engine';
import { capturingStore, NOW, outboxLines, type SyncStore } from '../store/testing/sync-store';
import { NetworkError } from '../sync-errors';
import { createSyncTransport } from '../sync-transport';
import { startShareChannels, type ShareChannels } from './share-channels';
import { shareEndedReasonsOf } from './share-ended-reasons';

const { server, front } = useAccountServer();
let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const fetch = createHostFetch({ log: () => {} });
const timers = { setTimeout: (cb: () => void, ms: number) => setTimeout(cb, ms), clearTimeout: (id: never) => clearTimeout(id) };
const clock = { now: () => new Date(), ...timers };
const i18n = createI18n({ lang: 'en', clock, messages });

let accounts = 0;
const account = (name: string) => signUp(server().url, `${name}-${(accounts += 1)}@example.com`);

type Device = SyncStore & {
  readonly app: object;
  readonly banners: BannerMessage[];
  readonly engine: SyncEngine;
  /** Starts the share channels now, when the device was made without them. */
  startChannels(): void;
  channels(): ShareChannels;
  sync(): Promise<void>;
};

const running: { engine: SyncEngine; channels: ShareChannels | null }[] = [];
afterEach(() => {
  for (const r of running.splice(0)) {
    r.channels?.stop();
    r.engine.stop();
  }
});

async function device(token: string, origin: string, options: { url?: string; channels?: boolean } = {}): Promise<Device> {
  const url = options.url ?? server().url;
  const store = await capturingStore(harness, origin);
  const auth = { token: async () => token, refresh: async () => 'rejected' };
  const engine = createSyncEngine({ executor: store.db, origin, remote: createSyncTransport(url, { fetch, timers, auth }), clock, broadcast: () => {} });
  const banners: BannerMessage[] = [];
  const app = {
    readModel: { committed: async () => undefined },
    feedback: { banner: (_kind: string, message: BannerMessage) => void banners.push(message) },
    settings: { i18n: { get: () => i18n } },
  };
  const entry: (typeof running)[number] = { engine, channels: null };
  running.push(entry);
  const startChannels = () => {
    entry.channels = startShareChannels({ app, executor: store.db, base: url, auth, fetch, timers, clock, engine: () => engine });
  };
  if (options.channels !== false) startChannels();
  return {
    ...store, app, banners, engine, startChannels,
    channels: () => entry.channels ?? (() => { throw new Error('channels not started'); })(),
    async sync() {
      expect(await engine.syncNow()).toEqual({ ok: true });
    },
  };
}

const userOf = (token: string) => decodeTokenUser(token)?.userId ?? '';
const rows = async (d: SyncStore, sql: string, params: string[] = []) => d.db.select(sql, params);
const titles = async (d: SyncStore, table: 'lists' | 'tasks') => (await rows(d, `SELECT title FROM ${table} ORDER BY title`)).map((r) => r.title);
const shareRowCount = async (d: SyncStore, shareId: string) => Number((await rows(d, 'SELECT COUNT(*) AS n FROM row_shares WHERE share_id = $1', [shareId]))[0]?.n);
const shareStatus = async (d: SyncStore, shareId: string) => (await rows(d, 'SELECT status FROM shares WHERE id = $1', [shareId]))[0]?.status ?? null;

/** The owner's list "Groceries" with two tasks and what hangs on the first. */
async function writeGroceries(owner: Device): Promise<void> {
  await owner.write(
    { kind: 'list.insert', row: { id: 'l1', title: 'Groceries' } },
    { kind: 'task.insert', row: { id: 't1', listId: 'l1', title: 'Milk' } },
    { kind: 'task.insert', row: { id: 't2', listId: 'l1', title: 'Eggs' } },
    { kind: 'comment.insert', row: { id: 'c1', taskId: 't1', body: 'the oat one' } },
    { kind: 'attachment.insert', row: { id: 'a1', taskId: 't1', name: 'receipt.png' } },
    { kind: 'timeEntry.insert', row: { id: 'e1', taskId: 't1', kind: 'session', seconds: 60, startedAt: NOW, deviceId: 'dev-a' } },
    { kind: 'dependency.link', row: { id: 'd1', predecessorId: 't2', successorId: 't1' } },
  );
}

/** A new owner's "Groceries", synced, then shared (and so published). */
async function ownedGroceries() {
  const ownerToken = await account('owner');
  const owner = await device(ownerToken, 'dev-a');
  await writeGroceries(owner);
  await owner.sync();
  const { shareId } = await sharingStoreOf(owner.app).transport().create('l1');
  return { ownerToken, owner, shareId };
}

/** The owner shares "Groceries"; a member joins by code with the role and holds the list. */
async function sharedGroceries(role: 'editor' | 'viewer' = 'editor', memberUrl?: string) {
  const { owner, shareId } = await ownedGroceries();
  const memberToken = await account('member');
  const member = await device(memberToken, 'dev-b', { url: memberUrl });
  await owner.sync();
  const code = await sharingStoreOf(owner.app).transport().createCode(shareId, { role, maxUses: null, expiresAt: null, email: null });
  await sharingPageStoreOf(member.app).transport().join(code.code);
  await member.sync();
  return { owner, member, shareId, memberId: userOf(memberToken) };
}

describe('share channels', () => {
  it('publishes an owned list whole and the member receives it', async () => {
    const { owner, shareId } = await ownedGroceries();
    const queued = (await outboxLines(owner.db)).filter((line) => line.endsWith(` ${shareId}`));
    expect(queued).toEqual(expect.arrayContaining(['list l1 put', 'task t1 put', 'task t2 put', 'comment c1 put', 'attachment a1 put', 'time_entry e1 put', 'task_dependency d1 put'].map((l) => `${l} ${shareId}`)));

    await owner.sync();
    expect(await outboxLines(owner.db)).toEqual([]);
    const member = await device(await account('member'), 'dev-b');
    const code = await sharingStoreOf(owner.app).transport().createCode(shareId, { role: 'editor', maxUses: null, expiresAt: null, email: null });
    await sharingPageStoreOf(member.app).transport().join(code.code);
    await member.sync();
    expect(await titles(member, 'tasks')).toEqual(['Eggs', 'Milk']);
    expect(await rows(member, 'SELECT body FROM comments')).toEqual([{ body: 'the oat one' }]);
    expect(await rows(member, 'SELECT name, path FROM attachments')).toEqual([{ name: 'receipt.png', path: '' }]);
    expect(await shareStatus(member, shareId)).toBe('active');
  });

  it.each([
    { label: 'stopped, with an unsent edit, keeps it in a personal copy', edit: true, end: 'stop', key: 'share.endedBanner', reason: 'stopped', lists: ['Groceries (no longer shared)'], tasks: ['Eggs', 'Oat milk'] },
    { label: 'stopped, without unsent edits, makes no copy', edit: false, end: 'stop', key: 'share.endedBanner', reason: 'stopped', lists: [], tasks: [] },
    { label: 'removed, with an unsent edit, keeps it in a personal copy', edit: true, end: 'remove', key: 'share.endedRemoved', reason: 'removed', lists: ['Groceries (no longer shared)'], tasks: ['Eggs', 'Oat milk'] },
  ])('a member whose share was $label', async ({ edit, end, key, reason, lists, tasks }) => {
    const { owner, member, shareId, memberId } = await sharedGroceries();
    if (edit) await member.write({ kind: 'task.update', id: 't1', patch: { title: 'Oat milk' } });
    const ownerSharing = sharingStoreOf(owner.app);
    if (end === 'stop') {
      await ownerSharing.transport().stop(shareId);
      await ownerSharing.sync()?.closeChannel(shareId);
    } else await ownerSharing.transport().removeMember(shareId, memberId);

    await member.sync();
    expect(await titles(member, 'lists')).toEqual(lists);
    expect(await titles(member, 'tasks')).toEqual(tasks);
    expect(await shareStatus(member, shareId)).toBe('ended');
    expect(await shareRowCount(member, shareId)).toBe(0);
    await expect.poll(() => member.banners).toEqual([{ key, params: expect.objectContaining({ name: { u: 'Groceries' } }) }]);
    expect(shareEndedReasonsOf(member.app).get('l1')).toBe(reason);
    const lines = await outboxLines(member.db);
    expect(lines.filter((l) => !l.endsWith(' -'))).toEqual([]);
    if (!edit) return;
    // The copy is the member's own: new ids, queued for the personal channel, with the task's children.
    const [copy] = await rows(member, 'SELECT id FROM lists');
    expect(lines).toContain(`list ${String(copy?.id)} put -`);
    expect(member.banners[0]?.params?.bannerDetail).toEqual({ key: 'share.endedKept', params: { copy: { u: 'Groceries (no longer shared)' } } });
    const children = await rows(member, 'SELECT (SELECT COUNT(*) FROM comments) AS c, (SELECT COUNT(*) FROM attachments) AS a, (SELECT COUNT(*) FROM time_entries) AS e, (SELECT COUNT(*) FROM task_dependencies) AS d');
    expect(children).toEqual([{ c: 1, a: 1, e: 1, d: 1 }]);
  });

  it('gives an owner whose share vanished its rows back in the personal channel', async () => {
    const { owner, shareId } = await sharedGroceries();
    await sharingStoreOf(owner.app).transport().stop(shareId);
    await owner.sync();
    expect(await shareStatus(owner, shareId)).toBeNull();
    expect(await shareRowCount(owner, shareId)).toBe(0);
    expect(await titles(owner, 'tasks')).toEqual(['Eggs', 'Milk']);
    const lines = await outboxLines(owner.db);
    expect(lines).toEqual(expect.arrayContaining(['list l1 put -', 'task t1 put -', 'task t2 put -', 'comment c1 put -']));
    expect(lines.filter((l) => !l.endsWith(' -'))).toEqual([]);
    expect(owner.banners).toEqual([]);
  });

  // An empty listing may be a glitch; a server without the listing (404) syncs
  // without shares. One pair of accounts for both: the server takes 20 sign-ups
  // an hour from one address, and this file is near that.
  it('keeps a share that a listing left out or lacked while the server still knows it', async () => {
    const { owner, member, shareId } = await sharedGroceries('editor', front().url);
    let title = 'Eggs';
    for (const answer of [{ status: 200, body: [] }, { status: 404, body: { error: 'not_found' } }]) {
      front().route = (req) => (req.method === 'GET' && req.path === '/api/shares' ? answer : null);
      await member.sync();
      expect(await shareStatus(member, shareId)).toBe('active');
      expect(await titles(member, 'tasks')).toEqual([title, 'Milk']);
      expect(member.banners).toEqual([]);

      front().route = null;
      title = `${title}!`;
      await owner.write({ kind: 'task.update', id: 't2', patch: { title } });
      await owner.sync();
      await member.sync();
      expect(await titles(member, 'tasks')).toEqual([title, 'Milk']);
    }
  });

  it('sends a leaving member’s edit first, then drops the rows and refuses the channel', async () => {
    const { owner, member, shareId, memberId } = await sharedGroceries();
    await member.write({ kind: 'task.update', id: 't1', patch: { title: 'Oat milk' } });
    const ops = sharingStoreOf(member.app).sync();
    await ops?.pushPending(shareId);
    await sharingStoreOf(member.app).transport().removeMember(shareId, memberId);
    await ops?.dropRows(shareId);

    expect(await titles(member, 'lists')).toEqual([]);
    expect(await shareStatus(member, shareId)).toBe('ended');
    expect(await outboxLines(member.db)).toEqual([]);
    await expect(ops?.pushPending(shareId)).rejects.toBeInstanceOf(NetworkError);
    await owner.sync();
    expect(await titles(owner, 'tasks')).toEqual(['Eggs', 'Oat milk']);
  });

  it('adopts an owned share created elsewhere, sending only what the server lacks', async () => {
    const { ownerToken, owner: first, shareId } = await ownedGroceries();
    await first.sync();

    const second = await device(ownerToken, 'dev-a2', { url: front().url, channels: false });
    await second.sync();
    await second.write({ kind: 'task.insert', row: { id: 't3', listId: 'l1', title: 'Bread' } });
    second.startChannels();
    await second.sync();
    const sent = front().seen.filter((r) => r.path.startsWith(`/api/shares/${shareId}/sync/push?`)).flatMap((r) => (r.body as { changes: { entity: string; id: string }[] }).changes);
    expect(sent.filter((c) => c.entity === 'task').map((c) => c.id)).toEqual(['t3']);
    expect(sent.map((c) => c.id)).not.toContain('l1');
    await first.sync();
    expect(await titles(first, 'tasks')).toEqual(['Bread', 'Eggs', 'Milk']);
  });

  it('drops the edit of a member made viewer and shows the server’s row again', async () => {
    const { owner, member, shareId, memberId } = await sharedGroceries();
    await member.write({ kind: 'task.update', id: 't1', patch: { title: 'Oat milk' } });
    await sharingStoreOf(owner.app).transport().setRole(shareId, memberId, 'viewer');
    await member.sync();
    expect((await outboxLines(member.db)).filter((l) => l.endsWith(` ${shareId}`))).toEqual([]);
    expect(await titles(member, 'tasks')).toEqual(['Eggs', 'Milk']);
    expect(await shareStatus(member, shareId)).toBe('active');
  });

  it('stops and restarts as a unit', async () => {
    const { owner, shareId } = await ownedGroceries();
    const member = await device(await account('member'), 'dev-b', { url: front().url });
    const code = await sharingStoreOf(owner.app).transport().createCode(shareId, { role: 'editor', maxUses: null, expiresAt: null, email: null });
    await sharingPageStoreOf(member.app).transport().join(code.code);
    await member.sync();
    const ops = sharingStoreOf(member.app).sync();
    const listings = () => front().seen.filter((r) => r.path === '/api/shares').length;

    member.channels().stop();
    const before = listings();
    await member.sync();
    expect(listings()).toBe(before);
    await expect(ops?.pushPending(shareId)).rejects.toBeInstanceOf(NetworkError);

    member.channels().restart();
    await owner.write({ kind: 'task.update', id: 't2', patch: { title: 'Brown eggs' } });
    await owner.sync();
    await member.sync();
    expect(listings()).toBe(before + 1);
    expect(await titles(member, 'tasks')).toEqual(['Brown eggs', 'Milk']);
    await sharingStoreOf(member.app).sync()?.pushPending(shareId);
  });
});
