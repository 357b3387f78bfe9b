// Export and restore of a 10,000-task store over the real plugin, beside
// reading the same rows straight from SQLite in the same run. The restores
// take turns between two backups that differ in every task's title, so each
// one rewrites the store as a real restore does.
import { afterAll, bench, describe } from 'vitest';
import { backupBytes, buildBackup } from '../../web/backup/backup-document';
import { restoreData } from '../../web/backup/restore';
import type { Repositories } from '../../web/store/repos/repositories';
import { startHarness } from '../../web/store/testing/harness-executor';
import { seededStore } from '../workspace';

const SIZE = Number(process.env.BENCH_BACKUP_TASKS ?? 10_000);
const harness = startHarness();
afterAll(() => harness.stop());

const NOW = '2026-03-01T10:00:00.000Z';
const meta = { now: NOW, appVersion: '2.0.0', source: { kind: 'device' as const, label: 'device' } };
const store = await seededStore(harness, SIZE);
const repos = store.repos as unknown as Repositories;
const decode = (bytes: Uint8Array) => new TextDecoder().decode(bytes);

const first = decode(backupBytes(await buildBackup(repos, meta)));
const renamed = JSON.parse(first) as { data: { tasks: { title: string }[] } };
for (const task of renamed.data.tasks) task.title = `${task.title} (renamed)`;
const backups = [JSON.stringify(renamed), first];
if (renamed.data.tasks.length !== SIZE) throw new Error(`the backup holds ${renamed.data.tasks.length} tasks`);

// What a backup reads, without the repositories, the record shapes or JSON.
const READS = ['SELECT * FROM lists', 'SELECT * FROM tasks', 'SELECT * FROM task_lists', 'SELECT * FROM task_tags', 'SELECT * FROM events'];
const readRows = async () => {
  for (const sql of READS) await store.db.select(sql, []);
};

let turn = 0;
describe(`backup of ${SIZE} tasks`, () => {
  bench('export: buildBackup to JSON bytes', async () => {
    const bytes = backupBytes(await buildBackup(repos, meta));
    if (bytes.length < SIZE * 100) throw new Error('the export lost tasks');
  }, { iterations: 5 });

  bench('restore: restoreData of a backup that renames every task', async () => {
    turn += 1;
    const result = await restoreData(repos, backups[turn % 2] as string, { now: `2026-03-02T10:00:${String(turn % 60).padStart(2, '0')}.000Z`, synced: false });
    if (result.restoredBy.tasks !== SIZE) throw new Error('the restore lost tasks');
  }, { iterations: 5 });

  bench('baseline: read the same rows with SELECT', readRows, { iterations: 5 });
});
