import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { entityRegistry, type EntitySpec } from '../../core/records/entity-registry';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { captureTriggerStatements } from './capture-triggers';
import { capturingStore, NOW, ORIGIN, outbox } from './testing/sync-store';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

describe('capture triggers', () => {
  it('queue nothing while the sync layer applies, then a put with the wire columns only', async () => {
    const { db, write } = await capturingStore(harness);
    await write({ kind: 'list.insert', row: { id: 'l1', title: 'L' } });
    await db.execute('DELETE FROM sync_outbox');
    await db.execute('UPDATE sync_ctl SET applying = 1');
    await write({ kind: 'task.insert', row: { id: 't1', listId: 'l1', title: 'Muted' } });
    expect(await outbox(db)).toEqual([]);
    await db.execute('UPDATE sync_ctl SET applying = 0');
    await write({ kind: 'task.insert', row: { id: 't2', listId: 'l1', title: 'Heard' } });
    const [task, ...rest] = (await outbox(db)).filter((r) => r.entity === 'task');
    expect(rest).toEqual([]);
    expect(task).toMatchObject({ id: 't2', op: 'put', updated_at: NOW, origin: ORIGIN, share_id: null });
    expect(Object.keys(task?.data ?? {})).toEqual(entityRegistry.find((e) => e.entity === 'task')?.columns);
    expect(task?.data).toMatchObject({ id: 't2', list_id: 'l1', title: 'Heard', order: expect.any(Number) });
  });

  // A tombstone is an update and travels as a put; only a physical delete is a delete.
  it.each([
    ['a tag link removed', 'task_tag', 't1:g1', { kind: 'taskTag.remove', taskId: 't1', tagId: 'g1' }],
    ['a membership removed', 'task_list', 't1:l2', { kind: 'membership.remove', taskId: 't1', listId: 'l2' }],
  ] as const)('queue %s as a delete keyed by both columns', async (_label, entity, id, op) => {
    const { db, write } = await capturingStore(harness);
    await write(
      { kind: 'list.insert', row: { id: 'l1', title: 'L' } },
      { kind: 'list.insert', row: { id: 'l2', title: 'M' } },
      { kind: 'task.insert', row: { id: 't1', listId: 'l1', title: 'T' } },
      { kind: 'task.setLists', taskId: 't1', listIds: ['l1', 'l2'] },
      { kind: 'tag.insert', row: { id: 'g1', name: 'g', color: null } },
      { kind: 'taskTag.add', taskId: 't1', tagId: 'g1' },
    );
    await db.execute('DELETE FROM sync_outbox');
    await write(op);
    expect((await outbox(db)).filter((r) => r.entity === entity)).toEqual([
      { entity, id, op: 'delete', data: null, updated_at: '', origin: ORIGIN, share_id: null },
    ]);
  });

  it('queue a tombstone as a put carrying deleted_at', async () => {
    const { db, write } = await capturingStore(harness);
    await write({ kind: 'list.insert', row: { id: 'l1', title: 'L' } });
    await db.execute('DELETE FROM sync_outbox');
    await write({ kind: 'list.tombstone', id: 'l1' });
    const lists = (await outbox(db)).filter((r) => r.entity === 'list');
    expect(lists.map((r) => [r.op, r.data?.deleted_at])).toEqual([['put', NOW]]);
  });

  const [lists, projects, , tasks] = entityRegistry as [EntitySpec, EntitySpec, EntitySpec, EntitySpec];
  // A registry that would send a device-local table or column is this build's fault: nothing is installed.
  it.each([
    ['a device-local table', { entity: 'x', table: 'sync_meta', key: ['key'], columns: ['key'], hasUpdatedAt: false, class: 'join' as const }, 'capture refused: sync_meta is device-local'],
    ['an excluded column', { ...lists, columns: ['id', 'row_origin'] }, 'capture refused: lists.row_origin is not a wire column'],
    ['a device-only column', { ...tasks, columns: ['id', 'time_spent_seconds'] }, 'capture refused: tasks.time_spent_seconds is not a wire column'],
  ])('refuse %s', (_label, entry, message) => {
    expect(() => captureTriggerStatements([projects, entry])).toThrow(message);
  });
});
