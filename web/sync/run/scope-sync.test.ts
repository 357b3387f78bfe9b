import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFront, type Front } from '../../accounts/testing-server';
import { createRandomIds } from '../../core/ids';
import { createHostFetch } from '../../net/host-fetch';
import type { SqlExecutor } from '../../store/executor';
import { createRepositories } from '../../store/repos/repositories';
import { sqliteDialect } from '../../store/rows/dialect';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import type { WriteOp } from '../../store/write/ops';
import { createSyncTransport } from '../sync-transport';
import type { SyncChange } from '../wire-records';
import type { ReadOnlyNotice, SyncProgress } from './run-context';
import { startSyncServer, type SyncServer } from './run-server';
import { freshName, one, putList, putTask, quiet, syncingStore, T1, T2 } from './run-fixture';
import { createScopeSync, type ScopeSyncOptions } from './scope-sync';

let harness: Harness;
let server: SyncServer;
let front: Front;
beforeAll(async () => {
  harness = startHarness();
  server = await startSyncServer();
  front = await startFront(server.url);
});
afterAll(async () => {
  await front.close();
  await server.stop();
  await harness.stop();
});
beforeEach(() => {
  front.hits.clear();
  front.seen.length = 0;
  front.route = null;
});

const timers = { setTimeout: (cb: () => void, ms: number) => setTimeout(cb, ms), clearTimeout: (id: never) => clearTimeout(id) };
const transport = (url = front.url) => createSyncTransport(url, { fetch: createHostFetch({ log: quiet }), timers });

type Device = {
  db: Required<SqlExecutor>;
  unit: ReturnType<typeof createScopeSync>;
  write: (...ops: WriteOp[]) => Promise<unknown>;
  broadcasts: number;
  progress: SyncProgress[];
  notices: ReadOnlyNotice[];
};

let clock = Date.parse(T2);
const tick = () => new Date((clock += 1000)).toISOString();

/** A store on the harness and its scope unit; a second device on the same file is a restart. */
async function device(origin: string, over: Partial<ScopeSyncOptions> & { name?: string } = {}): Promise<Device> {
  const db = await syncingStore(harness, origin, over.name);
  let n = 0;
  const ids = createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`);
  const repos = createRepositories(db, sqliteDialect, { ids, clock: () => new Date(clock), origin });
  const d: Device = {
    db, broadcasts: 0, progress: [], notices: [],
    write: (...ops) => repos.apply(ops, { now: tick(), origin: 'command' }),
    unit: createScopeSync(db, {
      origin, now: tick, scope: null, log: quiet,
      broadcast: () => void (d.broadcasts += 1),
      onProgress: (p) => void d.progress.push(p),
      onReadOnly: (notice) => void d.notices.push(notice),
      ...over,
    }),
  };
  return d;
}

const titles = async (db: SqlExecutor, table = 'lists') =>
  (await db.select(`SELECT id, title FROM ${table} WHERE deleted_at IS NULL ORDER BY id`)).map((r) => `${String(r.id)}=${String(r.title)}`);
const pushes = () => front.seen.filter((s) => s.path.startsWith('/api/sync/push'));
const pushedIds = () => pushes().flatMap((s) => (s.body as { changes: SyncChange[] }).changes.map((c) => c.id));
let prefix = 0;
const ids = (name: string) => `${name}${(prefix += 1)}`;

describe('a run against the real server', () => {
  it('carries edits from one store to another, and a restarted store pulls on from its cursor', async () => {
    const [l1, l2] = [ids('l'), ids('l')];
    const a = await device('dev-a');
    const name = freshName();
    const b = await device('dev-b', { name });
    await a.write({ kind: 'list.insert', row: { id: l1, title: 'first' } });
    // Fields a newer build wrote travel in extra_json.
    await a.db.execute('UPDATE lists SET extra_json = $1 WHERE id = $2', ['{"later":1}', l1]);
    expect(await a.unit.sync(transport())).toMatchObject({ pushed: 2, recovered: false, skipped: [] });
    await b.unit.sync(transport());
    expect(await titles(b.db)).toContain(`${l1}=first`);
    expect(await one(b.db, 'SELECT extra_json FROM lists WHERE id = $1', [l1])).toEqual({ extra_json: '{"later":1}' });
    expect(b.broadcasts).toBe(1);
    expect(await b.unit.lastSyncedAt()).not.toBeNull();

    await a.write({ kind: 'list.update', id: l1, patch: { title: 'renamed' } }, { kind: 'list.insert', row: { id: l2, title: 'second' } });
    await a.unit.sync(transport());
    const restarted = await device('dev-b', { name });
    const run = await restarted.unit.sync(transport());
    expect(run.pulled).toBe(2);
    expect(await titles(restarted.db)).toEqual(expect.arrayContaining([`${l1}=renamed`, `${l2}=second`]));
    expect(await one(restarted.db, 'SELECT COUNT(*) AS n FROM sync_outbox')).toEqual({ n: 0 });
  });

  it('pushes a 1001-change outbox in two requests of 1000 and 1', async () => {
    const a = await device('dev-a');
    const changes = Array.from({ length: 1001 }, (_v, i) => putList(ids('bulk'), T1, { title: `bulk ${i}` }, 'dev-a'));
    await a.unit.enqueue(changes);
    const run = await a.unit.sync(transport());
    expect(run.pushed).toBe(1001);
    expect(pushes().map((s) => (s.body as { changes: unknown[] }).changes.length)).toEqual([1000, 1]);
    expect(a.progress.filter((p) => p.phase === 'push')).toEqual([{ phase: 'push', done: 1000, total: 1001 }, { phase: 'push', done: 1001, total: 1001 }]);
    expect(await a.unit.pendingCount()).toBe(0);
  });

  it('ignores its own changes on pull, and takes them back after a local reset', async () => {
    const [l1, l2] = [ids('own'), ids('own')];
    const a = await device('dev-a2');
    await a.write({ kind: 'list.insert', row: { id: l1, title: 'one' } });
    await a.unit.sync(transport());
    await a.write({ kind: 'list.insert', row: { id: l2, title: 'two' } });
    a.broadcasts = 0;
    const run = await a.unit.sync(transport());
    expect(run).toMatchObject({ pushed: 1, pulled: 1 });
    expect(a.broadcasts).toBe(0);

    await a.unit.resetLocal();
    expect(await titles(a.db)).toEqual([]);
    await a.unit.sync(transport());
    expect(await titles(a.db)).toEqual(expect.arrayContaining([`${l1}=one`, `${l2}=two`]));
  });

  it('a re-created store of the same origin gets its earlier rows back', async () => {
    const list = ids('again');
    const first = await device('dev-r');
    await first.write({ kind: 'list.insert', row: { id: list, title: 'earlier' } });
    await first.unit.sync(transport());
    const recreated = await device('dev-r');
    await recreated.unit.sync(transport());
    expect(await titles(recreated.db)).toContain(`${list}=earlier`);
  });

  it('keeps a change that does not apply yet and applies it once its list arrives', async () => {
    const [list, task] = [ids('late'), ids('orphan')];
    const b = await device('dev-b');
    await transport().push([putTask(task, list, T1, {}, 'dev-c')]);
    const first = await b.unit.sync(transport());
    expect(first.skipped).toEqual([{ side: 'in', entity: 'task', id: task, error: expect.any(String) }]);

    await transport().push([putList(list, T1, {}, 'dev-c')]);
    const second = await b.unit.sync(transport());
    expect(second.skipped).toEqual([]);
    expect(await titles(b.db, 'tasks')).toContain(`${task}=${task}`);
  });

  it('moves the cursor past a refused change only together with keeping it', async () => {
    const [list, task] = [ids('later'), ids('waiting')];
    const b = await device('dev-b');
    await transport().push([putTask(task, list, T1, {}, 'dev-c')]);
    // The write that keeps the refused change fails, as on a full disk.
    await b.db.execute(
      "CREATE TRIGGER no_room BEFORE INSERT ON sync_meta WHEN NEW.key LIKE 'keptChanges%' BEGIN SELECT RAISE(ABORT, 'disk full'); END",
    );
    await expect(b.unit.sync(transport())).rejects.toThrow(/disk full/);
    await b.db.execute('DROP TRIGGER no_room');

    await b.unit.sync(transport());
    await transport().push([putList(list, T1, {}, 'dev-c')]);
    await b.unit.sync(transport());
    expect(await titles(b.db, 'tasks')).toContain(`${task}=${task}`);
  });

  it('fails on a page that asks for more without moving past the cursor, and applies nothing of it', async () => {
    const list = ids('stuck');
    let answered = 0;
    // Past a few answers the real server takes over, so a client that keeps asking still ends.
    front.route = ({ path }) =>
      path.startsWith('/api/sync/pull') && (answered += 1) <= 5
        ? { status: 200, body: { changes: [putList(list, T1, {}, 'dev-b')], seq: 0, hasMore: true } }
        : null;
    const a = await device('dev-a');
    await expect(a.unit.sync(transport())).rejects.toMatchObject({ kind: 'parse' });
    expect(answered).toBe(1);
    expect(await titles(a.db)).not.toContain(`${list}=${list}`);
  });
});

describe('connect', () => {
  it('sends rows written before the binding, pulls, then runs its after step', async () => {
    const list = ids('before');
    const a = await device('dev-a');
    await a.write({ kind: 'list.insert', row: { id: list, title: 'old' } });
    await a.db.execute('DELETE FROM sync_outbox');
    const seen: unknown[] = [];
    const run = await a.unit.connect(transport(), (ctx) => void seen.push({ scope: ctx.scope, origin: ctx.origin }));
    expect(pushedIds()).toContain(list);
    expect(run).toMatchObject({ recovered: false });
    expect(seen).toEqual([{ scope: null, origin: 'dev-a' }]);
  });
});

describe('rows that cannot be sent', () => {
  it('splits large rows by the body budget and still sends a row over it alone', async () => {
    const MiB = 1024 * 1024;
    const a = await device('dev-a');
    const sized = (size: number) => putList(ids('large'), T1, { title: 'x'.repeat(size) }, 'dev-a');
    await a.unit.enqueue([sized(1.2 * MiB), sized(1.2 * MiB), sized(1.2 * MiB), sized(3.5 * MiB)]);
    expect(await a.unit.sync(transport())).toMatchObject({ pushed: 4, skipped: [] });
    expect(pushes().map((s) => (s.body as { changes: unknown[] }).changes.length)).toEqual([2, 1, 1]);
  });

  it('sets aside a row over the body cap and one whose data is not JSON, and sends the rest', async () => {
    const [big, bad, fine] = [ids('big'), ids('bad'), ids('fine')];
    const a = await device('dev-a');
    await a.unit.enqueue([putList(big, T1, { title: 'x'.repeat(4 * 1024 * 1024) }, 'dev-a'), putList(fine, T1, {}, 'dev-a')]);
    await a.db.execute("INSERT INTO sync_outbox (entity, id, op, data, updated_at, origin) VALUES ('list', $1, 'put', '{not json', $2, 'dev-a')", [bad, T1]);
    const run = await a.unit.sync(transport());
    expect(pushedIds()).toEqual([fine]);
    expect(run.skipped.map((k) => `${k.side} ${k.id} ${k.error}`)).toEqual([`out ${big} body_too_large`, `out ${bad} data is not JSON`]);
    expect(await a.unit.pendingCount()).toBe(0);
    expect((await a.unit.sync(transport())).skipped).toHaveLength(2);
    // After a reset the rows they named are gone: nothing is reported any more.
    await a.unit.resetLocal();
    expect((await a.unit.sync(transport())).skipped).toEqual([]);
  });

  it('on a 413 sends smaller chunks and sets aside the one row the server refuses', async () => {
    const [first, refused, last] = [ids('p'), ids('refused'), ids('p')];
    front.route = ({ path, body }) => {
      const changes = (body as { changes?: SyncChange[] } | null)?.changes ?? [];
      return path.startsWith('/api/sync/push') && changes.some((c) => c.id === refused) ? { status: 413, body: { error: 'body_too_large' } } : null;
    };
    const a = await device('dev-a');
    await a.unit.enqueue([first, refused, last].map((id) => putList(id, T1, {}, 'dev-a')));
    const run = await a.unit.sync(transport());
    expect(run).toMatchObject({ pushed: 2, skipped: [{ side: 'out', id: refused, error: 'body_too_large' }] });
    expect(await a.unit.pendingCount()).toBe(0);
  });
});

describe('a read-only channel', () => {
  it('drops the refused edits and takes the server rows back, telling the user', async () => {
    const list = ids('shared');
    await transport().push([putList(list, T1, { title: 'server' }, 'dev-owner')]);
    const viewer = await device('dev-v', { scope: 's1' });
    await viewer.unit.sync(transport());
    expect(await titles(viewer.db)).toContain(`${list}=server`);

    front.route = ({ path }) => (path.startsWith('/api/sync/push') ? { status: 403, body: { error: 'read_only' } } : null);
    await viewer.write({ kind: 'list.update', id: list, patch: { title: 'mine' } });
    const run = await viewer.unit.sync(transport());
    expect(run.pushed).toBe(0);
    expect(viewer.notices).toEqual([{ scope: 's1', dropped: 1, messageKey: 'save.readOnlyNow' }]);
    expect(await titles(viewer.db)).toContain(`${list}=server`);
    expect(await viewer.unit.pendingCount()).toBe(0);
  });
});

describe('an expired cursor', () => {
  it('applies the deletion records, sends the scope again and pulls on', async () => {
    const [gone, kept] = [ids('gone'), ids('kept')];
    const a = await device('dev-a');
    const b = await device('dev-b');
    await a.write({ kind: 'list.insert', row: { id: gone, title: 'gone' } });
    await a.unit.sync(transport());
    await b.unit.sync(transport());
    await b.write({ kind: 'list.insert', row: { id: kept, title: 'mine' } });
    await a.write({ kind: 'list.tombstone', id: gone });
    await a.unit.sync(transport());
    for (let i = 0; i < 3; i += 1) await transport().push([putList(ids('filler'), T1, {}, 'dev-c')]);
    await server.compact(1);

    const run = await b.unit.sync(transport());
    expect(run.recovered).toBe(true);
    expect(front.seen.some((s) => s.path.startsWith('/api/sync/deletions'))).toBe(true);
    expect(await titles(b.db)).not.toContain(`${gone}=gone`);
    expect(await titles(b.db)).toContain(`${kept}=mine`);
    expect(pushedIds()).toContain(kept);
    expect(await b.unit.sync(transport())).toMatchObject({ recovered: false });
  }, 60_000);
});
