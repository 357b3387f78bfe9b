import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { mergeIntoStore, mergeSnapshots } from './merge-snapshots';
import { createStoreBridge } from './store-bridge';
import { capturingStore, outbox, type SyncStore } from './testing/sync-store';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const bridge = (store: SyncStore, origin: string) => createStoreBridge(store.db, origin);
/** One text column "v" per row. */
const ids = async (store: SyncStore, sql: string) => (await store.db.select(sql)).map((r) => r.v);

/** The device: its default list "dd" with a task and a project link, and the sample data. */
async function deviceStore(): Promise<SyncStore> {
  const store = await capturingStore(harness, 'dev');
  await store.write(
    { kind: 'list.insert', row: { id: 'dd', title: 'Mine', isDefault: true } },
    { kind: 'project.insert', row: { id: 'p1', name: 'P' } },
    { kind: 'listProject.add', listId: 'dd', projectId: 'p1' },
    { kind: 'task.insert', row: { id: 't1', listId: 'dd', title: 'Real' } },
    { kind: 'list.insert', row: { id: 'sl', title: 'Sample', isSample: true } },
    { kind: 'task.insert', row: { id: 'st', listId: 'sl', title: 'Sample task' } },
    { kind: 'task.insert', row: { id: 'sub', listId: 'dd', parentId: 'st', title: 'Under a sample task' } },
    { kind: 'comment.insert', row: { id: 'sc', taskId: 'st', body: 'sample' } },
  );
  return store;
}

async function replicaStore(): Promise<SyncStore> {
  const store = await capturingStore(harness, 'dev:src');
  await store.write({ kind: 'list.insert', row: { id: 'rd', title: 'Inbox', isDefault: true } });
  await store.db.execute('DELETE FROM sync_outbox');
  return store;
}

describe('mergeSnapshots', () => {
  it('uploads without the sample data, into the target default list, queued as the given origin', async () => {
    const device = await deviceStore();
    const replica = await replicaStore();
    const result = await mergeSnapshots(bridge(device, 'dev'), bridge(replica, 'dev:src'), {
      withoutSample: true, intoDefaultList: true, queueAs: 'dev', label: 'upload',
    });
    expect(result).toEqual({ added: 3, kept: 0, tasks: 1 });
    expect(await ids(replica, "SELECT id || ' ' || list_id AS v FROM tasks")).toEqual(['t1 rd']);
    expect(await ids(replica, "SELECT task_id || ' ' || list_id AS v FROM task_lists")).toEqual(['t1 rd']);
    expect(await ids(replica, "SELECT id || ' ' || is_default AS v FROM lists ORDER BY id")).toEqual(['rd 1']);
    expect(await ids(replica, 'SELECT list_id AS v FROM list_projects')).toEqual([]);
    const queued = await outbox(replica.db);
    expect(queued.map((r) => `${r.entity} ${r.id} ${r.origin} ${r.share_id ?? '-'}`).sort()).toEqual([
      'project p1 dev -', 'task t1 dev -', 'task_list t1:rd dev -',
    ]);
    expect(await ids(replica, "SELECT row_origin AS v FROM tasks WHERE id = 't1'")).toEqual(['dev']);
  });

  it('adds nothing when the target has every row, and counts them as kept', async () => {
    const device = await deviceStore();
    const copy = await capturingStore(harness, 'other');
    const first = await mergeIntoStore(bridge(device, 'dev'), bridge(copy, 'other'));
    const rows = (await bridge(device, 'dev').snapshotAll()).length;
    expect(first).toEqual({ added: rows, kept: 0 });
    expect(await mergeIntoStore(bridge(device, 'dev'), bridge(copy, 'other'))).toEqual({ added: 0, kept: rows });
  });

  // Tag names are unique in a store: the same name under another id is refused.
  it.each([
    ['upload', '[merge] upload incomplete'],
    [undefined, '[sign-out] merge into This device incomplete'],
  ])('throws when the target refuses a row (label %s)', async (label, message) => {
    const source = await capturingStore(harness, 'a');
    const target = await capturingStore(harness, 'b');
    await source.write({ kind: 'tag.insert', row: { id: 'g-a', name: 'work', color: null } }, { kind: 'list.insert', row: { id: 'l1', title: 'L' } });
    await target.write({ kind: 'tag.insert', row: { id: 'g-b', name: 'work', color: null } });
    const merging = mergeSnapshots(bridge(source, 'a'), bridge(target, 'b'), label === undefined ? {} : { label });
    await expect(merging).rejects.toThrow(message);
    await expect(merging).rejects.toMatchObject({ cause: { expected: 2, applied: 1, ignored: 0, skipped: [expect.objectContaining({ entity: 'tag', id: 'g-a' })] } });
  });
});
