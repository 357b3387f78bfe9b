// Removing a server in each state it can be in, over the real database
// plugin (replica files, their read-only count, the failed-writes journal)
// and real device storage. The replica hooks are real-shaped stand-ins: what
// they do to a store belongs to the replica lifecycle.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { memorySecrets } from '../../accounts/testing-secrets';
import { createTokenStore } from '../../accounts/token-store';
import { createReplicas } from '../../app/bridge/replica-files';
import { createDeviceStorage, type WebStorage } from '../../store/device-storage';
import { createHostJournal } from '../../store/host-journal';
import { createRepositories } from '../../store/repos/repositories';
import { sqliteDialect } from '../../store/rows/dialect';
import { openStore } from '../../store/schema/open-store';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createRandomIds } from '../../core/ids';
import { fixedZone } from '../../core/calendar/zone';
import { registerReplicaHooks, type ReplicaHooks } from '../../sync/engine/replica-hooks';
import { initScope } from '../../sync/store/sync-scope';
import type { FlowApp } from './flow-app';
import { createRemoveServerFlow, type SwitchAway } from './remove-server-flow';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

const NOW = '2026-03-01T10:00:00.000Z';
let servers = 0;

/** A server's copy on disk holding `edits` unsent lists. */
async function replicaWith(id: string, edits: number): Promise<void> {
  const db = harness.open(`nivora-src-${id}.db`);
  await openStore(db, { origin: 'dev-r', role: 'client', timeZone: fixedZone(0), now: NOW, log: () => undefined });
  await initScope(db, 'dev-r');
  let n = 0;
  const repos = createRepositories(db, sqliteDialect, { ids: createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`), clock: () => new Date(NOW), origin: 'dev-r' });
  for (let i = 0; i < edits; i += 1) await repos.apply([{ kind: 'list.insert', row: { id: `l${i}`, title: 'L' } }], { now: NOW, origin: 'command' });
  await db.close();
}

type Rig = { open?: 'server' | 'device'; bound?: boolean; copy?: number | 'missing'; failed?: number; windowPending?: number; keepCopyFails?: boolean };

async function rig(r: Rig) {
  servers += 1;
  const server = { id: `ds_rm${servers}`, kind: 'server' as const, label: 'Office', url: 'https://a.example' };
  const other = { id: 'ds_other', kind: 'server' as const, label: 'Home', url: 'https://b.example' };
  if (r.copy !== 'missing') await replicaWith(server.id, r.copy ?? 0);
  const web = memoryWebStorage();
  web.setItem('nivora.pref.dataSources', JSON.stringify([server, other]));
  if (r.bound) web.setItem('nivora.pref.localSyncTargetId', JSON.stringify(server.id));
  const events: string[] = [];
  const journal = createHostJournal(harness.invoke);
  for (const e of await journal.list()) await journal.remove(e.id);
  for (let i = 0; i < (r.failed ?? 0); i += 1) await journal.append({ id: `j${i}`, sourceId: server.id });
  await journal.append({ id: 'j-local', sourceId: 'local' });
  const { secrets } = memorySecrets();
  const clock = { now: () => new Date(NOW), setTimeout: () => 0, clearTimeout: () => undefined, setInterval: () => 0, clearInterval: () => undefined };
  const platform = {
    storage: createDeviceStorage(() => web, () => {}),
    bus: { emit: (event: string) => void events.push(`bus ${event}`) },
    lifecycle: { relaunch: () => void events.push('relaunch') },
    journal, replicas: createReplicas((cmd, args) => harness.invoke(cmd, args ?? {})), capabilities: { replicaRemoval: true }, secrets, clock, fetch: globalThis.fetch,
  } as unknown as FlowApp['platform'];
  const openId = r.open === 'server' ? server.id : 'local';
  const app: FlowApp = {
    platform,
    source: r.open === 'server' ? { kind: 'server', id: server.id } : { kind: 'device', id: 'local' },
    sync: { syncNow: async () => ({ ok: true }), pendingCount: async () => r.windowPending ?? 0 },
    ui: { get: () => ({ pending: r.windowPending ?? 0 }) },
    feedback: { error: () => undefined },
  };
  const hooks = (sourceId: string): ReplicaHooks => ({
    origin: server.url, credentialSourceId: server.id, stopTransport: async () => undefined, reset: async () => true,
    keepCopy: async () => {
      events.push(`keepCopy ${sourceId}`);
      if (r.keepCopyFails) throw new Error('replica lifecycle busy');
      platform.storage.remove('nivora.pref.localSyncTargetId');
    },
    removeCopy: async () => {
      events.push(`removeCopy ${sourceId}`);
      await platform.replicas.remove(sourceId);
    },
  });
  registerReplicaHooks(platform.storage, openId, hooks(openId));
  const switcher: SwitchAway & { phase: string } = {
    phase: 'confirm',
    open: (target) => void events.push(`switch to ${target.id}`),
    accept: async (options) => {
      events.push(`accept deferred ${String(options?.deferReload)}`);
      switcher.phase = 'reloading';
    },
    get: () => ({ phase: switcher.phase }) as ReturnType<SwitchAway['get']>,
  };
  const tokens = createTokenStore({ secrets, clock });
  await tokens.save(server.id, { access_token: 'a', refresh_token: 'r' });
  const file = join(harness.dataRoot, `nivora-src-${server.id}.db`);
  return { app, server, events, web, journal, tokens, file, flow: createRemoveServerFlow(app, server, switcher) };
}

const binding = (web: WebStorage) => JSON.parse(web.getItem('nivora.pref.localSyncTargetId') ?? 'null') as unknown;

describe('removeServerFlow', () => {
  it.each<[string, Rig, { pending: number; uncertain: boolean }, boolean]>([
    ['a server not in use: its copy and its failed writes', { copy: 2, failed: 1 }, { pending: 3, uncertain: false }, false],
    ['a server whose copy is missing: uncertain', { copy: 'missing' }, { pending: 0, uncertain: true }, false],
    ['the open server: the window\'s own count', { open: 'server', copy: 5, windowPending: 1, failed: 1 }, { pending: 2, uncertain: false }, true],
    ['the bound server: its copy, the device\'s count and both journals', { bound: true, copy: 1, windowPending: 2 }, { pending: 4, uncertain: false }, true],
  ])('counts %s', async (_label, r, count, canSync) => {
    const { flow } = await rig(r);
    expect(await flow.check()).toEqual(count);
    expect(flow.canSync).toBe(canSync);
  });

  it('needs a fresh count, and cannot sync a server that is neither open nor bound', async () => {
    const { flow, file, events } = await rig({ copy: 0 });
    expect(await flow.remove()).toBe(false);
    expect(existsSync(file)).toBe(true);
    await expect(flow.syncFirst()).rejects.toThrow('open source to sync');
    expect(events).toEqual([]);
  });

  it.each<[string, Rig, string[]]>([
    ['a server not in use: no restart', { copy: 1, failed: 1 }, []],
    ['the open server: switches to this device, removes through its hooks, restarts once', { open: 'server', copy: 1, failed: 1 },
      ['switch to local', 'accept deferred true', 'removeCopy SERVER', 'relaunch']],
    ['the bound server: ends the binding, keeps the device\'s data, restarts', { bound: true, copy: 1, failed: 1 },
      ['keepCopy local', 'bus app:reload', 'relaunch']],
  ])('removes %s', async (_label, r, steps) => {
    const { flow, server, events, web, journal, tokens, file } = await rig(r);
    await flow.check();
    expect(await flow.remove()).toBe(true);
    expect(events).toEqual(steps.map((s) => s.replace('SERVER', server.id)));
    for (const suffix of ['', '-wal', '-shm']) expect(existsSync(file + suffix)).toBe(false);
    expect((await journal.list()).map((e) => e.sourceId)).toEqual(['local']);
    expect(await tokens.load(server.id)).toBeNull();
    expect(JSON.parse(web.getItem('nivora.pref.dataSources') ?? '[]').map((s: { id: string }) => s.id)).toEqual(['ds_other']);
    expect(binding(web)).toBeNull();
  });

  it('gives the binding back when the device store cannot let go, and restarts nothing', async () => {
    const { flow, server, events, web, file } = await rig({ bound: true, copy: 1, keepCopyFails: true });
    await flow.check();
    expect(await flow.remove()).toBe(false);
    expect(binding(web)).toBe(server.id);
    expect(existsSync(file)).toBe(true);
    expect(events).toEqual(['keepCopy local']);
  });
});
