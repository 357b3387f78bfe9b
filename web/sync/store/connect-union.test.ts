import { afterEach, beforeAll, afterAll, beforeEach, describe, expect, it } from 'vitest';
import { createHostFetch } from '../../net/host-fetch';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import type { WriteOp } from '../../store/write/ops';
import { startSyncServer, type SyncServer } from '../run/run-server';
import { createScopeSync } from '../run/scope-sync';
import { createSyncTransport } from '../sync-transport';
import { connectUnion } from './connect-union';
import { capturingStore, NOW, type SyncStore } from './testing/sync-store';

let harness: Harness;
let server: SyncServer;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());
beforeEach(async () => {
  server = await startSyncServer();
});
afterEach(() => server?.stop());

const timers = { setTimeout: (cb: () => void, ms: number) => setTimeout(cb, ms), clearTimeout: (id: never) => clearTimeout(id) };
const transport = () => createSyncTransport(server.url, { fetch: createHostFetch({ log: () => undefined }), timers });
let clock = Date.parse(NOW);
const now = () => new Date((clock += 1000)).toISOString();
const seededTitles = ['My Tasks', 'مهامي'];

/** Another device that already put its lists on the server. */
async function serverWith(...ops: WriteOp[]): Promise<SyncStore> {
  const other = await capturingStore(harness, 'dev-b');
  await other.write(...ops);
  await createScopeSync(other.db, { origin: 'dev-b', now, scope: null, log: () => undefined }).sync(transport());
  return other;
}

async function bind(): Promise<SyncStore> {
  const device = await capturingStore(harness, 'dev-a');
  await device.write({ kind: 'list.insert', row: { id: 'mine', title: 'Mine', isDefault: true } }, { kind: 'task.insert', row: { id: 'ta', listId: 'mine', title: 'A' } });
  const result = await connectUnion(device.db, transport(), {
    origin: 'dev-a', now, seededTitles, apply: (writes, context) => device.repos.apply(writes, context),
  });
  expect(result.pushed).toBeGreaterThan(0);
  return device;
}

const listState = async (store: SyncStore, id: string) =>
  (await store.db.select('SELECT is_default, deleted_at IS NOT NULL AS gone FROM lists WHERE id = $1', [id]))[0];

describe('connectUnion', () => {
  it('tombstones the server empty seeded default list and keeps the device default list', async () => {
    const other = await serverWith(
      { kind: 'list.insert', row: { id: 'seeded', title: ' My Tasks ', isDefault: true } },
      { kind: 'project.insert', row: { id: 'p1', name: 'P' } },
      { kind: 'listProject.add', listId: 'seeded', projectId: 'p1' },
    );
    const device = await bind();
    expect(await listState(device, 'seeded')).toEqual({ is_default: 1, gone: 1 });
    expect(await device.db.select("SELECT list_id FROM list_projects WHERE list_id = 'seeded'")).toEqual([]);
    expect(await listState(device, 'mine')).toEqual({ is_default: 1, gone: 0 });
    // The second run carried the change to the server.
    await createScopeSync(other.db, { origin: 'dev-b', now, scope: null, log: () => undefined }).sync(transport());
    expect(await listState(other, 'seeded')).toMatchObject({ gone: 1 });
    expect(await other.db.select('SELECT id FROM tasks ORDER BY id')).toEqual([{ id: 'ta' }]);
  });

  it('demotes a server default list that holds tasks', async () => {
    const other = await serverWith(
      { kind: 'list.insert', row: { id: 'busy', title: 'My Tasks', isDefault: true } },
      { kind: 'task.insert', row: { id: 'tb', listId: 'busy', title: 'B' } },
    );
    const device = await bind();
    expect(await listState(device, 'busy')).toEqual({ is_default: 0, gone: 0 });
    await createScopeSync(other.db, { origin: 'dev-b', now, scope: null, log: () => undefined }).sync(transport());
    expect(await listState(other, 'busy')).toEqual({ is_default: 0, gone: 0 });
  });
});
