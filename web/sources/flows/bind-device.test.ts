// Binding this device's store to the real server through a loopback front:
// a binding that goes through, one the server breaks off after the combining
// began, and one whose sign-in is cancelled.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { memorySecrets } from '../../accounts/testing-secrets';
import { signInSeeded, useAccountServer } from '../../accounts/testing-server';
import { createTokenStore } from '../../accounts/token-store';
import { createDeviceStorage } from '../../store/device-storage';
import { migratedStore } from '../../store/testing/fixtures';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createRepositories } from '../../store/repos/repositories';
import { sqliteDialect } from '../../store/rows/dialect';
import { createRandomIds } from '../../core/ids';
import { bindDeviceToServer, SAMPLE_DEFAULT_LIST_TITLES, type BindApp, type BindDeps } from './bind-device';

const { server, front } = useAccountServer();
let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

const NOW = '2026-03-01T10:00:00.000Z';

async function rig({ signedIn = true } = {}) {
  const db = await migratedStore(harness);
  let n = 0;
  const repos = createRepositories(db, sqliteDialect, { ids: createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`), clock: () => new Date(NOW), origin: 'dev-test' });
  await repos.apply([{ kind: 'list.insert', row: { id: 'l-here', title: 'Errands' } }], { now: NOW, origin: 'command' });
  const web = memoryWebStorage();
  const target = { id: 'ds_bind1', kind: 'server' as const, label: 'Office', url: front().url };
  web.setItem('nivora.pref.dataSources', JSON.stringify([target]));
  const events: string[] = [];
  const { secrets } = memorySecrets();
  const clock = { now: () => new Date(), setTimeout: () => 0, clearTimeout: () => undefined, setInterval: () => 0, clearInterval: () => undefined };
  const app = {
    platform: {
      storage: createDeviceStorage(() => web, () => {}),
      bus: { emit: (event: string) => void events.push(`bus ${event}`) },
      lifecycle: { relaunch: () => void events.push('relaunch') },
      secrets, clock, fetch: globalThis.fetch,
    },
    source: { kind: 'device', id: 'local' },
    ui: { get: () => ({ pending: 0 }) },
    feedback: { error: () => void events.push('error toast') },
    settings: { i18n: { get: () => ({ tt: (key: string, params?: Record<string, string | number>) => `${key} ${String(params?.name)}` }) } },
  } as unknown as BindApp;
  if (signedIn) await createTokenStore({ secrets, clock }).save(target.id, await signInSeeded(server().url));
  const deps: BindDeps = {
    deviceStore: () => ({ executor: db, origin: 'dev-test' }),
    apply: (writes, context) => repos.apply(writes, context),
    openSignIn: async () => void events.push('sign-in dialog'),
  };
  const triggers = async () => (await db.select("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%capture%'"))[0]?.n;
  const outbox = async () => (await db.select('SELECT COUNT(*) AS n FROM sync_outbox'))[0]?.n;
  const cursors = async () => (await db.select("SELECT COUNT(*) AS n FROM sync_meta WHERE key LIKE 'cursor%'"))[0]?.n;
  return { app, deps, target, web, events, triggers, outbox, cursors };
}

describe('bindDeviceToServer', () => {
  it('combines both sides, records the binding and restarts with the toast noted', async () => {
    const { app, deps, target, web, events, outbox, triggers } = await rig();
    expect(await bindDeviceToServer(app, deps, target, new AbortController().signal)).toBe(true);
    expect(JSON.parse(web.getItem('nivora.pref.localSyncTargetId') ?? 'null')).toBe(target.id);
    expect(JSON.parse(web.getItem('nivora.pref.sourceActionToast') ?? 'null')).toEqual({ key: 'src.bind.done', params: { name: 'src.serverNamed Office' } });
    expect(events).toEqual(['bus app:reload', 'relaunch']);
    expect(await outbox()).toBe(0);
    expect(await triggers()).toBeGreaterThan(0);
  });

  it('leaves the store unbound when the server breaks off after the combining began', async () => {
    const { app, deps, target, web, events, outbox, triggers, cursors } = await rig();
    const before = await triggers();
    front().route = ({ path }) => (path.startsWith('/api/sync') && path !== '/api/sync/protocol' ? { status: 500, body: { error: 'internal' } } : null);
    expect(await bindDeviceToServer(app, deps, target, new AbortController().signal)).toBe(false);
    expect([...front().hits.keys()].some((p) => p.startsWith('/api/sync'))).toBe(true);
    expect(web.getItem('nivora.pref.localSyncTargetId')).toBeNull();
    expect({ triggers: await triggers(), outbox: await outbox(), cursors: await cursors() }).toEqual({ triggers: before, outbox: 0, cursors: 0 });
    expect(events).toEqual([]);
  });

  it('writes nothing when the sign-in is cancelled', async () => {
    const { app, deps, target, web, events } = await rig({ signedIn: false });
    expect(await bindDeviceToServer(app, deps, target, new AbortController().signal)).toBe(false);
    expect(events).toEqual(['sign-in dialog']);
    expect(web.getItem('nivora.pref.localSyncTargetId')).toBeNull();
    expect([...front().hits.keys()].some((p) => p.startsWith('/api/sync'))).toBe(false);
  });

  it('drops the sample data\'s own default list by both of its names', () => {
    expect(SAMPLE_DEFAULT_LIST_TITLES).toEqual(['My tasks', 'مهامي']);
  });
});
