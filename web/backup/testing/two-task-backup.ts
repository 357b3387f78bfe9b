// A backup of a store holding one list with two tasks, for tests that check or restore one.
import type { appsOnStore } from '../../app/testing/app-on-store';
import { backupBytes, buildBackup } from '../backup-document';

export async function twoTaskBackupBytes(store: ReturnType<typeof appsOnStore>, now: string): Promise<ReturnType<typeof backupBytes>> {
  const source = await store.open([
    { kind: 'list.insert', row: { id: 'l_home', title: 'Home', order: 0 } },
    { kind: 'task.insert', row: { id: 't_water', listId: 'l_home', title: 'Water the plants', order: 0 } },
    { kind: 'task.insert', row: { id: 't_gate', listId: 'l_home', title: 'Fix the gate', order: 1 } },
  ]);
  const doc = await buildBackup(source.repos, { now, appVersion: '2.0.0', source: { kind: 'device', label: 'device' } });
  return backupBytes(doc);
}
