// A main window on a server replica, opened as boot opens it (real store
// files through the plugin harness, the real sync server on loopback), with
// the lifecycle's hooks driven as the source flows drive them.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { z } from 'zod';
import type { WriteOp } from '../../commands/store-shapes';
import { createApp } from '../../app/app';
import { createDesktopPlatform, type Platform } from '../../app/bridge/platform';
import { openDeviceStore, openWindowStore, repositoriesFactory } from '../../app/boot/store-open';
import { hostOverHarness } from '../../app/testing/app-on-store';
import { memorySecrets } from '../../accounts/testing-secrets';
import { createTokenStore } from '../../accounts/token-store';
import { createDeviceStorage } from '../../store/device-storage';
import type { SqlExecutor } from '../../store/executor';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { startSyncServer, type SyncServer } from '../run/run-server';
import { replicaHooksOf, type ReplicaHooks } from './replica-hooks';
import { startSourceSync } from './source-sync';
import { windowSyncFor } from './window-sync';

const DEVICE = 'dev_t';
const T1 = '2026-03-01T10:00:00.000Z';
const T2 = '2026-03-02T10:00:00.000Z';

let closedUrl: string;
beforeAll(async () => {
  // A loopback address where nothing answers any more: this device is offline.
  const gone = await startSyncServer();
  closedUrl = gone.url;
  await gone.stop();
});

const ends: (() => unknown)[] = [];
afterEach(async () => {
  for (const end of ends.splice(0).reverse()) await end();
});

const token = (sub: string, email: string) => `h.${Buffer.from(JSON.stringify({ sub, username: email })).toString('base64url')}.s`;
const rows = async (db: SqlExecutor, sql: string) => (await db.select(sql)).map((r) => Object.values(r).join(' '));

/**
 * The main window of replica "ds_home" (or of the device store bound to it) on a harness and a server
 * of its own, so "nivora.db" and the channel start empty.
 */
async function replicaWindow({ offline = false, device = false } = {}) {
  const harness: Harness = startHarness();
  ends.push(() => harness.stop());
  const server: SyncServer = await startSyncServer();
  ends.push(() => server.stop());
  const url = offline ? closedUrl : server.url;
  const base = createDesktopPlatform({
    identity: 'release', label: 'main', os: 'linux', invoke: hostOverHarness(harness), listen: () => () => {},
    guardTarget: null, storage: createDeviceStorage(memoryWebStorage, () => {}),
  });
  ends.push(() => base.dispose());
  // The network and the keyring are the platform's services: real fetch to the loopback server, secrets in memory.
  const platform: Platform = { ...base, fetch: (input, init) => fetch(input, init), secrets: { ...base.secrets, ...memorySecrets().secrets } };
  const origin = device ? DEVICE : `${DEVICE}:ds_home`;
  const fileName = device ? 'nivora.db' : 'nivora-src-ds_home.db';
  const { executor, repos } = await openWindowStore({ platform, fileName, origin }, { storage: memoryWebStorage(), locks: null });
  const target = { kind: 'server' as const, id: 'ds_home', label: 'Home', url };
  const source = device ? { kind: 'device' as const, id: 'local', label: 'This device', url: null } : target;
  if (device) platform.storage.write('nivora.pref.localSyncTargetId', 'ds_home');
  const app = createApp(platform, repos, { role: 'main', source, sync: (w) => windowSyncFor(w, { sourceName: () => 'Home' }) });
  ends.push(() => app.dispose());
  const start = () => {
    const stop = startSourceSync({
      container: app, executor, origin, source, target, pendingCommits: repos.pendingCommits,
      openDevice: () => openDeviceStore(platform, DEVICE),
    });
    ends.push(stop);
    return replicaHooksOf(platform, source.id) as ReplicaHooks; // registered by the start just above
  };
  const write = (now: string, ...ops: WriteOp[]) => repos.apply(ops, { now, origin: 'command' });
  /** Runs work on this device's own store, opened as the lifecycle opens it. */
  const onDevice = async <T,>(work: (db: SqlExecutor, write: (now: string, ...ops: WriteOp[]) => Promise<unknown>) => Promise<T>) => {
    const device = await openDeviceStore(platform, DEVICE);
    const deviceRepos = repositoriesFactory(platform, DEVICE)(device.executor);
    try {
      return await work(device.executor, (now, ...ops) => deviceRepos.apply(ops, { now, origin: 'command' }));
    } finally {
      await device.executor.close();
    }
  };
  const tokens = createTokenStore({ secrets: platform.secrets, clock: platform.clock });
  return { app, executor, platform, repos, start, write, onDevice, tokens, dataRoot: harness.dataRoot };
}

describe('the exclusive operations', () => {
  // Every operation that changes the store holds the others off until it ends, whichever comes first.
  it.each([
    ['keepCopy', 'reset'],
    ['reset', 'keepCopy'],
    ['stopTransport', 'removeCopy'],
    ['keepCopy', 'stopTransport'],
  ] as const)('%s running makes %s raise "replica lifecycle busy"', async (first, second) => {
    const w = await replicaWindow();
    const hooks = w.start();
    const running = hooks[first]();
    await expect(hooks[second]()).rejects.toThrow('replica lifecycle busy');
    await running;
  });

  it('leaves the replica syncing with a new engine when the body fails', async () => {
    const w = await replicaWindow();
    // Tag names are unique in a store: the replica's "work" under another id cannot land on this device.
    await w.onDevice((_db, write) => write(T1, { kind: 'tag.insert', row: { id: 'g_dev', name: 'work', color: null } }));
    await w.write(T1, { kind: 'tag.insert', row: { id: 'g_rep', name: 'work', color: null } });
    const hooks = w.start();
    await expect(hooks.keepCopy()).rejects.toThrow('[sign-out] merge into This device incomplete');
    await w.write(T2, { kind: 'list.insert', row: { id: 'l_after', title: 'After the failure' } });
    expect(await w.app.sync?.syncNow()).toEqual({ ok: true });
    expect(await rows(w.executor, 'SELECT COUNT(*) FROM sync_outbox')).toEqual(['0']);
    // And nothing is left busy.
    expect(await hooks.reset()).toBe(true);
  });
});

describe('keepCopy of a replica', () => {
  // Rows in both stores keep the newer version; queued for the device's own server only while it syncs with one.
  it.each([
    ['unbound', null, []],
    ['bound to a server', 'ds_other', ['task t_new', 'task t_shared']],
  ])('merges into the device store by last writer, default list folded in (%s)', async (_label, binding, queued) => {
    const w = await replicaWindow();
    if (binding !== null) w.platform.storage.write('nivora.pref.localSyncTargetId', binding);
    await w.onDevice(async (db, write) => {
      await write(T1, { kind: 'list.insert', row: { id: 'l_dev', title: 'Mine', isDefault: true } });
      await write(T1, { kind: 'task.insert', row: { id: 't_shared', listId: 'l_dev', title: 'old here' } });
      await write(T2, { kind: 'task.insert', row: { id: 't_kept', listId: 'l_dev', title: 'newer here' } });
      await db.execute('DELETE FROM sync_outbox');
    });
    await w.write(T1, { kind: 'list.insert', row: { id: 'l_rep', title: 'Inbox', isDefault: true } });
    await w.write(T2, { kind: 'task.insert', row: { id: 't_shared', listId: 'l_rep', title: 'new there' } });
    await w.write(T2, { kind: 'task.insert', row: { id: 't_new', listId: 'l_rep', title: 'only there' } });
    await w.write(T1, { kind: 'task.insert', row: { id: 't_kept', listId: 'l_rep', title: 'older there' } });
    await w.start().keepCopy();
    await w.onDevice(async (db) => {
      expect(await rows(db, 'SELECT id, list_id, title FROM tasks ORDER BY id')).toEqual([
        't_kept l_dev newer here', 't_new l_dev only there', 't_shared l_dev new there',
      ]);
      expect(await rows(db, "SELECT task_id || ' ' || list_id FROM task_lists ORDER BY task_id")).toEqual(['t_kept l_dev', 't_new l_dev', 't_shared l_dev']);
      expect(await rows(db, 'SELECT id FROM lists')).toEqual(['l_dev']);
      expect(await rows(db, "SELECT entity || ' ' || id FROM sync_outbox WHERE entity = 'task' ORDER BY id")).toEqual(queued);
      if (binding !== null) expect(await rows(db, 'SELECT DISTINCT origin FROM sync_outbox')).toEqual([DEVICE]);
    });
  });
});

describe('mergeWithDevice', () => {
  // Without the first sync nothing is copied, whichever way the person chose.
  it.each(['download', 'upload', 'both'] as const)('answers "offline" with nothing moved when the server is unreachable (%s)', async (direction) => {
    const w = await replicaWindow({ offline: true });
    await w.onDevice((_db, write) => write(
      T1, { kind: 'list.insert', row: { id: 'l_dev', title: 'Mine', isDefault: true } }, { kind: 'task.insert', row: { id: 't_dev', listId: 'l_dev', title: 'Here' } },
    ));
    const hooks = w.start();
    expect(await hooks.mergeWithDevice?.(direction)).toEqual({ ok: false, reason: 'offline', uploaded: 0, downloaded: 0 });
    expect(await rows(w.executor, 'SELECT COUNT(*) FROM tasks')).toEqual(['0']);
  });

  it('both ways: the device\'s tasks reach the server, the replica\'s reach the device, each in the other\'s default list', async () => {
    const w = await replicaWindow();
    await w.onDevice((_db, write) => write(
      T1, { kind: 'list.insert', row: { id: 'l_dev', title: 'Mine', isDefault: true } }, { kind: 'task.insert', row: { id: 't_dev', listId: 'l_dev', title: 'Here' } },
    ));
    await w.write(T1, { kind: 'list.insert', row: { id: 'l_rep', title: 'Inbox', isDefault: true } }, { kind: 'task.insert', row: { id: 't_rep', listId: 'l_rep', title: 'There' } });
    const hooks = w.start();
    expect(await hooks.mergeWithDevice?.('both')).toEqual({ ok: true, uploaded: 1, downloaded: 1 });
    expect(await rows(w.executor, 'SELECT id, list_id FROM tasks ORDER BY id')).toEqual(['t_dev l_rep', 't_rep l_rep']);
    expect(await rows(w.executor, 'SELECT COUNT(*) FROM sync_outbox')).toEqual(['0']);
    await w.onDevice(async (db) => expect(await rows(db, 'SELECT id, list_id FROM tasks ORDER BY id')).toEqual(['t_dev l_dev', 't_rep l_dev']));
  });
});

describe('the copy on this device', () => {
  const journalOf = async (w: Awaited<ReturnType<typeof replicaWindow>>) => (await w.platform.journal.list()).map((e) => `${e.id} ${String(e.sourceId)}`);
  const failedWrite = (id: string, sourceId: string) => ({ id, sourceId, entity: 'task', entityId: 't', field: 'title', value: 'x', attemptedAt: T1 });

  it('reset drops the unsent rows, pending commits and this source\'s failed writes, then syncs', async () => {
    const w = await replicaWindow();
    const hooks = w.start();
    await expect.poll(() => w.app.sync?.status().state, { timeout: 10_000 }).toBe('synced');
    await w.write(T1, { kind: 'list.insert', row: { id: 'l_local', title: 'Never sent' } });
    await w.repos.pendingCommits.add({ id: 'pc1', kind: 'revokeInviteCode', payload: { code: 'c' }, commitAt: T2, createdAt: T1 });
    await w.platform.journal.append(failedWrite('j_home', 'ds_home'));
    await w.platform.journal.append(failedWrite('j_local', 'local'));
    expect(await hooks.reset()).toBe(true);
    expect(await rows(w.executor, "SELECT id FROM lists WHERE id = 'l_local'")).toEqual([]);
    expect(await rows(w.executor, 'SELECT COUNT(*) FROM pending_commits')).toEqual(['0']);
    expect(await journalOf(w)).toEqual(['j_local local']);
  });

  // The failed writes go with the copy; a journal that cannot be read never keeps the copy.
  it.each([
    ['a readable journal', false, ['j_local local']],
    ['an unreadable journal', true, ['j_home ds_home', 'j_local local']],
  ])('removeCopy deletes the replica\'s files with %s', async (_label, unreadable, left) => {
    const w = await replicaWindow();
    await w.platform.journal.append(failedWrite('j_home', 'ds_home'));
    await w.platform.journal.append(failedWrite('j_local', 'local'));
    const list = w.platform.journal.list;
    if (unreadable) w.platform.journal.list = () => Promise.reject(new Error('invalid journal'));
    await w.start().removeCopy();
    expect(existsSync(join(w.dataRoot, 'nivora-src-ds_home.db'))).toBe(false);
    w.platform.journal.list = list;
    expect(await journalOf(w)).toEqual(left);
  });

  it('keepCopy of the bound device store ends the binding and the capture, and keeps the rows', async () => {
    const w = await replicaWindow({ device: true });
    const hooks = w.start();
    await expect.poll(() => w.app.sync?.status().state, { timeout: 10_000 }).toBe('synced');
    await w.write(T1, { kind: 'list.insert', row: { id: 'l_kept', title: 'Stays here' } });
    await hooks.keepCopy();
    expect(w.platform.storage.read('nivora.pref.localSyncTargetId', z.string().nullable(), 'unset')).toBeNull();
    await w.write(T2, { kind: 'list.insert', row: { id: 'l_later', title: 'Not captured' } });
    expect(await rows(w.executor, 'SELECT COUNT(*) FROM sync_outbox')).toEqual(['0']);
    expect(await rows(w.executor, "SELECT id FROM lists WHERE id IN ('l_kept', 'l_later') ORDER BY id")).toEqual(['l_kept', 'l_later']);
  });
});

describe('discardHeld', () => {
  it('resets the copy for the held account, saves its tokens and syncs', async () => {
    const w = await replicaWindow();
    await w.executor.execute("INSERT INTO sync_meta (key, value) VALUES ('account', 'usr_a'), ('accountEmail', 'a@example.com')");
    const b = token('usr_b', 'b@example.com');
    await w.tokens.save('ds_home', { access_token: b, refresh_token: 'rb', expires_in: 600 });
    w.start();
    const sync = w.app.sync;
    if (!sync) throw new Error('the main window has a sync service');
    // B's tokens reach a replica of A: the run is refused and the sign-in held.
    await expect.poll(() => sync.status().state, { timeout: 10_000 }).toBe('signin');
    await w.write(T1, { kind: 'list.insert', row: { id: 'l_a', title: 'A’s unsent list' } });
    expect(await sync.signedIn()).toEqual({ ok: false, cause: 'auth' });
    expect(await w.tokens.load('ds_home')).toBeNull();
    expect(await sync.heldReplica()).toEqual({ email: 'a@example.com', pending: 1 });
    expect(await sync.discardHeld()).toEqual({ ok: true });
    expect((await w.tokens.load('ds_home'))?.accessToken).toBe(b);
    expect(await rows(w.executor, "SELECT value FROM sync_meta WHERE key IN ('account', 'accountEmail') ORDER BY key")).toEqual(['usr_b', 'b@example.com']);
    expect(await rows(w.executor, "SELECT id FROM lists WHERE id = 'l_a'")).toEqual([]);
    expect(await sync.heldReplica()).toBeNull();
  });

  it('answers "auth" when nothing is held', async () => {
    const w = await replicaWindow();
    w.start();
    expect(await w.app.sync?.discardHeld()).toEqual({ ok: false, cause: 'auth' });
  });
});
