import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { snapshotAll, type SnapshotScope } from './store-snapshot';
import { capturingStore, NOW, share } from './testing/sync-store';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

describe('snapshotAll', () => {
  // A row is personal exactly when it has no share entry; join rows are keyed by both columns.
  it.each<[string, SnapshotScope, string[]]>([
    ['all', 'all', ['list lp', 'list ls', 'task t1', 'task_list t1:ls']],
    ['personal', 'personal', ['list lp', 'task t1', 'task_list t1:ls']],
    ['one share', { share: 'S' }, ['list ls']],
    ['another share', { share: 'T' }, []],
  ])('reads %s rows as puts of their wire columns', async (_label, scope, expected) => {
    const { db, write } = await capturingStore(harness);
    await write(
      { kind: 'list.insert', row: { id: 'ls', title: 'Shared' } },
      { kind: 'list.insert', row: { id: 'lp', title: 'Personal' } },
      { kind: 'task.insert', row: { id: 't1', listId: 'ls', title: 'T' } },
    );
    await share(db, 'list', 'ls', 'S');
    const changes = await snapshotAll(db, 'dev-x', scope);
    expect(changes.map((c) => `${c.entity} ${c.id}`).sort()).toEqual(expected);
    for (const c of changes) expect(c).toMatchObject({ op: 'put', origin: 'dev-x', updatedAt: c.entity === 'task_list' ? '' : NOW });
    expect(changes.every((c) => c.data !== null && !('row_origin' in c.data))).toBe(true);
  });
});
