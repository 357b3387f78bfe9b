import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { createRandomIds } from '../core/ids';
import type { V1ImportRun } from '../app/data/v1-import';
import { hostSqlExecutor, type SqlExecutor } from '../store/executor';
import { sqliteDialect } from '../store/rows/dialect';
import { migratedStore } from '../store/testing/fixtures';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { createRepositories, type Repositories } from '../store/repos/repositories';
import type { RestoreRepos } from './restore';
import { readLegacyStore } from './v1-store';
import { runV1Import } from './v1-import-run';

const NOW = '2026-03-01T10:00:00.000Z';
const FIXTURE = readFileSync(join(__dirname, 'testing/v1-store.sql'), 'utf8');
let harness: Harness;
let files = 0;

beforeAll(() => { harness = startHarness(); });
afterAll(() => harness?.stop());

/** A 1.x store file in the data root, built by sqlite3 from the fixture plus `more`. */
function v1File(more = ''): string {
  const path = join(harness.dataRoot, `v1-${(files += 1)}.db`);
  execFileSync('sqlite3', [path], { input: FIXTURE + more });
  return path;
}

async function store(): Promise<{ db: SqlExecutor; repos: Repositories }> {
  const db = await migratedStore(harness);
  let n = 0;
  const ids = createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`);
  const repos = createRepositories(db, sqliteDialect, { ids, clock: () => new Date(NOW), origin: 'dev-test' });
  await repos.lists.create({ id: 'old', title: 'Before the import', isDefault: true });
  return { db, repos };
}

function wiring(repos: RestoreRepos, dbPath: string, over: Partial<V1ImportRun<RestoreRepos>> = {}) {
  const removeTemp = vi.fn(async () => {});
  const copyAttachments = vi.fn(async (names: readonly string[]) => ({ copied: names.filter((n) => n.endsWith('plan.txt')), missing: names.filter((n) => !n.endsWith('plan.txt')) }));
  const w: V1ImportRun<RestoreRepos> = {
    probe: async () => ({ path: '/cfg/com.nivora.tasks/nivora.db', sizeBytes: 1, modifiedAt: 1 }),
    copy: async () => ({ tempDir: '/tmp/nivora2-import-1', dbPath, walCopied: false, attempts: 2 }),
    openReadOnly: (path) => hostSqlExecutor(path, { invoke: harness.invoke, readOnly: true }),
    copyAttachments, attachmentDir: async () => '/data/attachments', removeTemp, repos, now: () => NOW, synced: false,
    timeZone: 'Asia/Riyadh', deviceId: 'dev_1', fallbackList: null, readShape: readLegacyStore, ...over,
  };
  return { w, removeTemp, copyAttachments };
}

const live = (db: SqlExecutor, sql: string) => db.select(sql, []);

describe('runV1Import on the real plugin', () => {
  it('writes the 1.x content through the restore and records the copied files', async () => {
    const { db, repos } = await store();
    const { w, removeTemp, copyAttachments } = wiring(repos, v1File());
    const result = await runV1Import(w);
    expect(result).toEqual({
      status: 'restored', restored: 10, tombstoned: 1, attachmentError: null,
      attachments: { copied: ['v1a1-plan.txt'], missing: ['v1a2-lost.pdf'] },
    });
    expect(copyAttachments).toHaveBeenCalledWith(['v1a1-plan.txt', 'v1a2-lost.pdf']);
    expect(removeTemp).toHaveBeenCalledWith('/tmp/nivora2-import-1');
    expect(await live(db, 'SELECT id, parent_id, deleted_at IS NOT NULL AS gone FROM lists ORDER BY id')).toEqual([
      { id: 'old', parent_id: null, gone: 1 }, { id: 'v1garden', parent_id: null, gone: 0 }, { id: 'v1home', parent_id: null, gone: 0 },
    ]);
    expect(await live(db, "SELECT title, status, due_date, due_time, json_extract(extra_json, '$.v19Status') AS was FROM tasks WHERE id = 'v1t1'"))
      .toEqual([{ title: 'Water the plants', status: 'open', due_date: '2026-03-10', due_time: null, was: 'blocked' }]);
    expect(await live(db, 'SELECT id, seconds FROM time_entries')).toEqual([{ id: 'te_imp_v1t1', seconds: 3600 }]);
    expect(await live(db, 'SELECT task_id, tag_id FROM task_tags')).toEqual([{ task_id: 'v1t1', tag_id: 'v1tag' }]);
    expect(await live(db, 'SELECT attachment_id, local_path FROM attachment_files')).toEqual([{ attachment_id: 'v1a1', local_path: '/data/attachments/v1a1-plan.txt' }]);
    expect(await live(db, "SELECT kind FROM events WHERE id = 'evt_v19done_v1t2'")).toEqual([{ kind: 'done' }]);
  });

  it('counts a name the host would refuse as missing, without sending it', async () => {
    const { repos } = await store();
    const { w, copyAttachments } = wiring(repos, v1File("UPDATE attachments SET name = '../x.txt' WHERE id = 'v1a2';"));
    const result = await runV1Import(w);
    expect(result).toMatchObject({ status: 'restored', attachments: { copied: ['v1a1-plan.txt'], missing: ['v1a2-../x.txt'] } });
    expect(copyAttachments).toHaveBeenCalledWith(['v1a1-plan.txt']);
  });

  const unstable = Object.assign(new Error('Nivora 1.x kept writing during the copy'), { nativeCode: 'v1_copy_unstable' });
  const failingCheck = (): SqlExecutor => ({ readOnly: true, select: async () => [{ quick_check: 'page 2 is never used' }], close: async () => {} } as unknown as SqlExecutor);
  // Every way the import stops before its one write: the store keeps what it had.
  const cases: [string, Partial<V1ImportRun<RestoreRepos>> | string, object, boolean][] = [
    ['no 1.x store', { probe: async () => null }, { status: 'not-found' }, false],
    ['a probe that fails', { probe: async (): Promise<null> => { throw new Error('probe broke'); } }, { status: 'failed', error: 'probe broke' }, false],
    ['a store that kept changing', { copy: async (): Promise<never> => { throw unstable; } }, { status: 'unstable' }, false],
    ['a copy failing its check', { openReadOnly: failingCheck }, { status: 'failed', error: 'quick_check failed' }, true],
    ['no schema_meta', 'DROP TABLE schema_meta;', { status: 'not-nivora' }, true],
    ['schema version 20', 'UPDATE schema_meta SET version = 20;', { status: 'too-new' }, true],
    ['a task of another shape', "UPDATE tasks SET importance = 'urgent' WHERE id = 'v1t1';", { status: 'invalid' }, true],
  ];
  it.each(cases)('%s', async (_label, change, expected, removed) => {
    const { db, repos } = await store();
    const { w, removeTemp } = wiring(repos, v1File(typeof change === 'string' ? change : ''), typeof change === 'string' ? {} : change);
    expect(await runV1Import(w)).toEqual(expected);
    expect(await live(db, 'SELECT id FROM lists WHERE deleted_at IS NULL')).toEqual([{ id: 'old' }]);
    expect(removeTemp).toHaveBeenCalledTimes(removed ? 1 : 0);
  });
});
