import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  ConflictError,
  DuplicateError,
  GuardMismatchError,
  InvalidPatchError,
  MembershipError,
  NotFoundError,
} from '../../core/errors';
import type { SqlExecutor } from '../executor';
import { at, listRow, migratedStore, rows, T0, taskRow } from '../testing/fixtures';
import { startHarness, type Harness } from '../testing/harness-executor';
import { sqliteDialect } from '../rows/dialect';
import { applyOps } from './apply';
import type { WriteOp } from './ops';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const T1 = '2026-03-01T11:00:00.000Z';
const EARLIER = '2026-03-01T09:00:00.000Z';

/** A store holding list l1 and the given tasks in it. */
async function storeWith(...taskIds: string[]): Promise<SqlExecutor> {
  const db = await migratedStore(harness);
  await applyOps(db, sqliteDialect, [{ kind: 'list.insert', row: listRow('l1') }, ...taskIds.map((id) => ({ kind: 'task.insert', row: taskRow(id, 'l1') }) as WriteOp)], at(T0));
  return db;
}

const apply = (db: SqlExecutor, ops: WriteOp[], now = T1) => applyOps(db, sqliteDialect, ops, at(now));

describe('inserts', () => {
  it('sees a list inserted earlier in the same call and files the task in it', async () => {
    const db = await migratedStore(harness);
    const { result } = await apply(db, [{ kind: 'list.insert', row: listRow('l1') }, { kind: 'task.insert', row: taskRow('t1', 'l1') }]);
    expect(await rows(db, 'SELECT task_id, list_id, "order" FROM task_lists')).toEqual([{ task_id: 't1', list_id: 'l1', order: 0 }]);
    expect(result.scope).toEqual({ entities: ['list', 'task'], listIds: ['l1'], taskIds: ['t1'], projectIds: [] });
    expect(await rows(db, 'SELECT row_origin, status, weight, auto_complete FROM tasks')).toEqual([
      { row_origin: 'dev-test', status: 'open', weight: 1, auto_complete: 1 },
    ]);
  });

  it('gives root tasks inserted in one call consecutive orders after the live ones', async () => {
    const db = await storeWith('a', 'b');
    await apply(db, [{ kind: 'task.tombstoneSubtree', rootId: 'b' }]);
    await apply(db, [{ kind: 'task.insert', row: taskRow('c', 'l1') }, { kind: 'task.insert', row: taskRow('d', 'l1') }]);
    expect(await rows(db, `SELECT id, "order" FROM tasks WHERE id IN ('c', 'd') ORDER BY id`)).toEqual([
      { id: 'c', order: 1 },
      { id: 'd', order: 2 },
    ]);
  });

  it.each([
    ['an existing id, even tombstoned', [{ kind: 'task.insert', row: taskRow('gone', 'l1') }] as WriteOp[], ConflictError],
    ['an unknown home list', [{ kind: 'task.insert', row: taskRow('x', 'nope') }] as WriteOp[], NotFoundError],
    ['an unknown parent', [{ kind: 'task.insert', row: taskRow('x', 'l1', { parentId: 'nope' }) }] as WriteOp[], NotFoundError],
    ['a due time without a date', [{ kind: 'task.insert', row: taskRow('x', 'l1', { dueTime: '09:00' }) }] as WriteOp[], InvalidPatchError],
  ])('refuses a task insert with %s and writes nothing', async (_label, ops, error) => {
    const db = await storeWith('gone');
    await apply(db, [{ kind: 'task.tombstoneSubtree', rootId: 'gone' }]);
    const before = await rows(db, 'SELECT COUNT(*) AS n FROM tasks');
    await expect(apply(db, [{ kind: 'list.insert', row: listRow('l2') }, ...ops])).rejects.toBeInstanceOf(error);
    expect(await rows(db, 'SELECT COUNT(*) AS n FROM tasks')).toEqual(before);
    expect(await rows(db, "SELECT id FROM lists WHERE id = 'l2'")).toEqual([]);
  });
});

describe('updates', () => {
  // The stamp never goes backwards, and two writes in one millisecond still differ.
  it.each([
    ['a later now stamps now', T1, T1],
    ['an earlier now stamps the old value plus 1 ms', EARLIER, '2026-03-01T10:00:00.001Z'],
    ['the same now stamps plus 1 ms', T0, '2026-03-01T10:00:00.001Z'],
  ])('%s', async (_label, now, stamp) => {
    const db = await storeWith('t1');
    await apply(db, [{ kind: 'task.update', id: 't1', patch: { title: 'New' } }], now);
    expect(await rows(db, 'SELECT title, updated_at FROM tasks')).toEqual([{ title: 'New', updated_at: stamp }]);
  });

  it('fails a stale guard and rolls back the whole call', async () => {
    const db = await storeWith('t1');
    const ops: WriteOp[] = [
      { kind: 'task.update', id: 't1', patch: { title: 'first' } },
      { kind: 'task.update', id: 't1', patch: { title: 'second' }, guard: '2020-01-01T00:00:00.000Z' },
    ];
    await expect(apply(db, ops)).rejects.toBeInstanceOf(GuardMismatchError);
    expect(await rows(db, 'SELECT title FROM tasks')).toEqual([{ title: 't1' }]);
  });

  it('writes under a guard that matches', async () => {
    const db = await storeWith('t1');
    await apply(db, [{ kind: 'task.update', id: 't1', patch: { status: 'done', completedAt: T1 }, guard: T0 }]);
    expect(await rows(db, 'SELECT status, completed_at FROM tasks')).toEqual([{ status: 'done', completed_at: T1 }]);
  });

  // Patch keys name columns only through the maps: anything else never reaches SQL text.
  it.each([
    ['a task key outside the map', { kind: 'task.update', id: 't1', patch: { 'title" = 1, "x': 'y' } }, 'title" = 1, "x'],
    ['a structural task key', { kind: 'task.update', id: 't1', patch: { parentId: 'x' } }, 'parentId'],
    ['a list key outside the map', { kind: 'list.update', id: 'l1', patch: { deleted_at: null } }, 'deleted_at'],
    ['a template key outside the map', { kind: 'template.update', id: 'tp', patch: { sort_order: 3 } }, 'sort_order'],
    ['a status outside the three', { kind: 'task.update', id: 't1', patch: { status: 'blocked' } }, 'status'],
  ])('refuses %s', async (_label, op, field) => {
    const db = await storeWith('t1');
    await expect(apply(db, [op as WriteOp])).rejects.toMatchObject({ name: 'InvalidPatchError', field });
    expect(await rows(db, 'SELECT title, updated_at FROM tasks')).toEqual([{ title: 't1', updated_at: T0 }]);
  });

  it('checks the guard before refusing a structural key', async () => {
    const db = await storeWith('t1');
    const op: WriteOp = { kind: 'task.update', id: 't1', patch: { listId: 'l2' }, guard: EARLIER };
    await expect(apply(db, [op])).rejects.toMatchObject({ name: 'GuardMismatchError', statementIndex: 0 });
  });

  it('refuses a due time that would be left without a date', async () => {
    const db = await storeWith('t1');
    await apply(db, [{ kind: 'task.update', id: 't1', patch: { dueDate: '2026-03-02', dueTime: '09:30' } }]);
    await expect(apply(db, [{ kind: 'task.update', id: 't1', patch: { dueDate: null } }])).rejects.toBeInstanceOf(InvalidPatchError);
  });

  it('keeps a legacy status in extra when it is overwritten', async () => {
    const db = await storeWith('t1');
    await db.execute("UPDATE tasks SET status = 'blocked'");
    await apply(db, [{ kind: 'task.update', id: 't1', patch: { status: 'in_progress' } }]);
    expect(await rows(db, 'SELECT status, extra_json FROM tasks')).toEqual([{ status: 'wip', extra_json: '{"v19Status":"blocked"}' }]);
  });

  it('maps a miss found by the batch to not found', async () => {
    const db = await storeWith('t1');
    await expect(apply(db, [{ kind: 'event.coalesce', id: 'ev-none', payload: {}, at: T1 }])).rejects.toMatchObject({
      name: 'NotFoundError',
      message: 'event ev-none not found',
    });
  });

  // A valid op goes first, so a check made only when the unknown op comes up would
  // already have read the database; "toString" is found on every plain object.
  it.each([
    ['a kind with no handler', 'task.explode'],
    ['a name every object has', 'toString'],
  ])('refuses %s before sending anything', async (_label, kind) => {
    const db = await storeWith('t1');
    const sent: string[] = [];
    const watched: SqlExecutor = {
      dialect: db.dialect,
      readOnly: db.readOnly,
      execute: (sql, params) => (sent.push(sql), db.execute(sql, params)),
      select: (sql, params) => (sent.push(sql), db.select(sql, params)),
      batch: (statements, mode) => (sent.push('batch'), db.batch(statements, mode)),
      close: () => db.close(),
    };
    const ops = [{ kind: 'task.update', id: 't1', patch: { title: 'renamed' } }, { kind } as unknown as WriteOp] as WriteOp[];
    await expect(apply(watched, ops)).rejects.toThrow('not implemented: WP-I1-12');
    expect(sent).toEqual([]);
  });
});

describe('subtree delete and undo by stamp', () => {
  async function tree(): Promise<SqlExecutor> {
    const db = await storeWith('root', 'other');
    await apply(db, [
      { kind: 'task.insert', row: taskRow('child', 'l1', { parentId: 'root' }) },
      { kind: 'task.insert', row: taskRow('grandchild', 'l1', { parentId: 'child' }) },
      { kind: 'comment.insert', row: { id: 'c-old', taskId: 'child', body: 'old' } },
      { kind: 'comment.insert', row: { id: 'c-new', taskId: 'grandchild', body: 'new' } },
      { kind: 'dependency.link', row: { id: 'd1', predecessorId: 'other', successorId: 'child' } },
    ]);
    await applyOps(db, sqliteDialect, [{ kind: 'comment.tombstone', id: 'c-old' }], at(T1, { stamp: 'S-earlier' }));
    return db;
  }

  it('tombstones the subtree with its comments and links, and reports what it tombstoned', async () => {
    const db = await tree();
    const { tombstoned } = await applyOps(db, sqliteDialect, [{ kind: 'task.tombstoneSubtree', rootId: 'root' }], at(T1, { stamp: 'S1' }));
    expect(tombstoned).toEqual({
      tasks: ['root', 'child', 'grandchild'],
      comments: ['c-new'],
      attachments: [],
      time_entries: [],
      task_dependencies: ['d1'],
    });
    expect(await rows(db, 'SELECT id FROM tasks WHERE deleted_at IS NULL')).toEqual([{ id: 'other' }]);
  });

  it('revives only the rows its own stamp tombstoned', async () => {
    const db = await tree();
    await applyOps(db, sqliteDialect, [{ kind: 'task.tombstoneSubtree', rootId: 'root' }], at(T1, { stamp: 'S1' }));
    await apply(db, [{ kind: 'task.untombstoneSubtree', rootId: 'root', stamp: 'S1' }]);
    expect(await rows(db, 'SELECT COUNT(*) AS n FROM tasks WHERE deleted_at IS NULL')).toEqual([{ n: 4 }]);
    expect(await rows(db, 'SELECT id, deleted_at FROM comments ORDER BY id')).toEqual([
      { id: 'c-new', deleted_at: null },
      { id: 'c-old', deleted_at: 'S-earlier' },
    ]);
    expect(await rows(db, 'SELECT deleted_at FROM task_dependencies')).toEqual([{ deleted_at: null }]);
  });

  it('collects a task tombstoned twice in one call once', async () => {
    const db = await storeWith('t1');
    const ops: WriteOp[] = [{ kind: 'task.tombstoneSubtree', rootId: 't1' }, { kind: 'task.tombstoneSubtree', rootId: 't1' }];
    const { tombstoned, result } = await apply(db, ops);
    expect(tombstoned.tasks).toEqual(['t1']);
    expect(result.rowsAffected).toBe(1);
  });
});

describe('memberships', () => {
  it('refuses a task without lists', async () => {
    const db = await storeWith('t1');
    await expect(apply(db, [{ kind: 'task.setLists', taskId: 't1', listIds: [] }])).rejects.toBeInstanceOf(MembershipError);
  });

  it('moves the home to the first live list and keeps a dead one when no other is left', async () => {
    const db = await storeWith('t1');
    await apply(db, [{ kind: 'list.insert', row: listRow('l2') }, { kind: 'list.insert', row: listRow('l3') }]);
    await apply(db, [{ kind: 'list.tombstone', id: 'l2' }]);
    await apply(db, [{ kind: 'task.setLists', taskId: 't1', listIds: ['l2', 'l3'] }]);
    expect(await rows(db, 'SELECT list_id FROM tasks')).toEqual([{ list_id: 'l3' }]);
    expect(await rows(db, 'SELECT list_id FROM task_lists ORDER BY list_id')).toEqual([{ list_id: 'l2' }, { list_id: 'l3' }]);
    await apply(db, [{ kind: 'task.setLists', taskId: 't1', listIds: ['l2'] }]);
    expect(await rows(db, 'SELECT list_id FROM tasks')).toEqual([{ list_id: 'l2' }]);
  });

  it('reorders members: given ids first, the rest after', async () => {
    const db = await storeWith('a', 'b', 'c');
    await apply(db, [{ kind: 'task.reorderInList', listId: 'l1', ids: ['c', 'zz'] }]);
    expect(await rows(db, 'SELECT task_id FROM task_lists ORDER BY "order"')).toEqual([{ task_id: 'c' }, { task_id: 'a' }, { task_id: 'b' }]);
  });

  // Statements run at the end of a batch, so a reorder must see the memberships
  // that earlier ops of the same batch add or remove.
  it.each<[string, WriteOp[], string[]]>([
    ['a membership a move to the root adds', [
      { kind: 'task.insert', row: taskRow('kid', 'l1', { parentId: 'a' }) },
      { kind: 'task.move', updates: [{ id: 'kid', parentId: null, order: 0 }] },
      { kind: 'task.reorderInList', listId: 'l1', ids: ['a', 'kid', 'b'] },
    ], ['a', 'kid', 'b']],
    ['a membership removed earlier', [
      { kind: 'membership.remove', taskId: 'a', listId: 'l1' },
      { kind: 'task.reorderInList', listId: 'l1', ids: ['b'] },
    ], ['b']],
  ])('reorders with %s in the same batch', async (_label, ops, order) => {
    const db = await storeWith('a', 'b');
    await apply(db, ops);
    const got = await rows(db, 'SELECT task_id, "order" FROM task_lists WHERE list_id = \'l1\' ORDER BY "order"');
    expect(got).toEqual(order.map((task_id, i) => ({ task_id, order: i })));
  });

  it('gives a task that becomes a root a membership in its home list', async () => {
    const db = await storeWith('p');
    await apply(db, [{ kind: 'task.insert', row: taskRow('kid', 'l1', { parentId: 'p' }) }]);
    await apply(db, [{ kind: 'task.move', updates: [{ id: 'kid', parentId: null, order: 5 }] }]);
    expect(await rows(db, "SELECT list_id, \"order\" FROM task_lists WHERE task_id = 'kid'")).toEqual([{ list_id: 'l1', order: 1 }]);
  });
});

describe('sample flags', () => {
  // A tag on a sample task stays sample data; on the user's own task it becomes theirs.
  it.each([
    ['a sample task', true, 1],
    ["the user's task", false, 0],
  ])('tagging %s', async (_label, sampleTask, tagFlag) => {
    const db = await migratedStore(harness);
    await applyOps(db, sqliteDialect, [
      { kind: 'list.insert', row: listRow('l1') },
      { kind: 'task.insert', row: taskRow('t1', 'l1', { isSample: sampleTask }) },
      { kind: 'tag.insert', row: { id: 'tg1', name: 'x', color: null, isSample: true } },
    ], at(T0, { system: true }));
    await apply(db, [{ kind: 'taskTag.add', taskId: 't1', tagId: 'tg1' }]);
    expect(await rows(db, 'SELECT is_sample FROM tags')).toEqual([{ is_sample: tagFlag }]);
  });

  it('leaves sample flags alone on system writes', async () => {
    const db = await migratedStore(harness);
    await applyOps(db, sqliteDialect, [{ kind: 'list.insert', row: listRow('l1', { isSample: true }) }], at(T0, { system: true }));
    await applyOps(db, sqliteDialect, [{ kind: 'list.update', id: 'l1', patch: { title: 'x' } }], at(T1, { system: true }));
    expect(await rows(db, 'SELECT is_sample FROM lists')).toEqual([{ is_sample: 1 }]);
    await apply(db, [{ kind: 'list.update', id: 'l1', patch: { title: 'y' } }]);
    expect(await rows(db, 'SELECT is_sample FROM lists')).toEqual([{ is_sample: 0 }]);
  });
});

describe('serialisation', () => {
  it('runs applies one at a time and goes on after a failure', async () => {
    const db = await storeWith();
    const first = apply(db, [{ kind: 'task.insert', row: taskRow('t1', 'l1') }]);
    const failing = apply(db, [{ kind: 'task.insert', row: taskRow('t1', 'l1') }]);
    const third = apply(db, [{ kind: 'task.insert', row: taskRow('t2', 'l1') }]);
    await first;
    await expect(failing).rejects.toBeInstanceOf(ConflictError);
    await third;
    expect(await rows(db, 'SELECT id, "order" FROM tasks ORDER BY id')).toEqual([{ id: 't1', order: 0 }, { id: 't2', order: 1 }]);
  });
});

describe('side records', () => {
  it('revives an unlinked dependency pair under its old id and refuses a live one', async () => {
    const db = await storeWith('a', 'b');
    await apply(db, [{ kind: 'dependency.link', row: { id: 'dep-old', predecessorId: 'a', successorId: 'b' } }]);
    await apply(db, [{ kind: 'dependency.tombstone', id: 'dep-old' }]);
    await apply(db, [{ kind: 'dependency.link', row: { id: 'dep-new', predecessorId: 'a', successorId: 'b' } }]);
    expect(await rows(db, 'SELECT id, deleted_at FROM task_dependencies')).toEqual([{ id: 'dep-old', deleted_at: null }]);
    const again: WriteOp = { kind: 'dependency.link', row: { id: 'dep-3', predecessorId: 'a', successorId: 'b' } };
    await expect(apply(db, [again])).rejects.toBeInstanceOf(DuplicateError);
  });

  it('drops project links with a list and does not bring them back on undo', async () => {
    const db = await storeWith();
    await apply(db, [{ kind: 'project.insert', row: { id: 'p1', name: 'P' } }, { kind: 'listProject.add', listId: 'l1', projectId: 'p1' }]);
    const { result } = await applyOps(db, sqliteDialect, [{ kind: 'list.tombstone', id: 'l1' }], at(T1, { stamp: 'S1' }));
    expect(result.scope.projectIds).toEqual(['p1']);
    await apply(db, [{ kind: 'list.untombstone', id: 'l1', stamp: 'S1' }]);
    expect(await rows(db, 'SELECT deleted_at FROM lists')).toEqual([{ deleted_at: null }]);
    expect(await rows(db, 'SELECT * FROM list_projects')).toEqual([]);
  });

  it('writes a repeated time entry once', async () => {
    const db = await storeWith('t1');
    const op: WriteOp = {
      kind: 'timeEntry.insert',
      row: { id: 'te1', taskId: 't1', kind: 'session', seconds: 60, startedAt: T0, endedAt: T1, deviceId: 'd' },
    };
    expect((await apply(db, [op])).result.rowsAffected).toBeGreaterThan(0);
    const second = await applyOps(db, sqliteDialect, [op], at(T1, { system: true }));
    expect(second.result.rowsAffected).toBe(0);
    expect(await rows(db, 'SELECT COUNT(*) AS n FROM time_entries')).toEqual([{ n: 1 }]);
  });

  it('keeps one timer row and refuses a bad state before writing', async () => {
    const db = await storeWith('a', 'b');
    const timer = (taskId: string) => ({ taskId, state: 'running', sessionStartedAt: T0, segmentStartedAt: T0, bankedS: 0, pausedAt: null, pauseReason: null, idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: null });
    await apply(db, [{ kind: 'timer.set', state: timer('a') }]);
    await apply(db, [{ kind: 'timer.set', state: timer('b') }]);
    expect(await rows(db, 'SELECT task_id FROM timer_state')).toEqual([{ task_id: 'b' }]);
    await expect(apply(db, [{ kind: 'timer.set', state: { ...timer('a'), state: 'sprinting' } }])).rejects.toBeInstanceOf(RangeError);
    expect(await rows(db, 'SELECT task_id FROM timer_state')).toEqual([{ task_id: 'b' }]);
  });

  it.each([
    ['a tombstoned task succeeds', 'gone', null],
    ['an unknown task fails', 'nope', 'task nope not found'],
  ])('records a reminder for %s', async (_label, taskId, failure) => {
    const db = await storeWith('gone');
    await apply(db, [{ kind: 'task.tombstoneSubtree', rootId: 'gone' }]);
    const run = apply(db, [{ kind: 'reminder.upsert', entry: { taskId, fireSignature: 'sig', firedAt: null, snoozedUntil: null } }]);
    if (failure) await expect(run).rejects.toThrow(failure);
    else await expect(run).resolves.toBeDefined();
  });

  it('restores a tag over the existing row and leaves an existing event alone', async () => {
    const db = await storeWith();
    await apply(db, [
      { kind: 'tag.insert', row: { id: 'tg1', name: 'old', color: null } },
      { kind: 'event.append', row: { id: 'ev1', at: T0, entityType: 'task', entityId: 'x', kind: 'done', payload: { a: 1 } } },
    ]);
    await apply(db, [
      { kind: 'restore.upsert', entity: 'tags', row: { id: 'tg1', name: 'new', color: '#fff', isSample: true, extra: null, updatedAt: T0, deletedAt: null }, stamp: 'S9' },
      { kind: 'restore.upsert', entity: 'events', row: { id: 'ev1', at: T1, entityType: 'task', entityId: 'x', kind: 'undone', payload: {} }, stamp: null },
    ]);
    expect(await rows(db, 'SELECT name, color, is_sample, updated_at FROM tags')).toEqual([{ name: 'new', color: '#fff', is_sample: 1, updated_at: 'S9' }]);
    expect(await rows(db, 'SELECT kind, payload FROM events')).toEqual([{ kind: 'done', payload: '{"a":1}' }]);
  });

  it('refuses a restore into a table outside the list', async () => {
    const db = await storeWith();
    const op = { kind: 'restore.upsert', entity: 'schema_meta', row: { id: 1 }, stamp: null } as unknown as WriteOp;
    await expect(apply(db, [op])).rejects.toThrow('restore.upsert: unknown entity schema_meta');
  });

  it('reorders lists by rewriting only the positions that moved', async () => {
    const db = await storeWith();
    await apply(db, [{ kind: 'list.insert', row: listRow('l2') }, { kind: 'list.insert', row: listRow('l3') }]);
    const { result } = await apply(db, [{ kind: 'list.reorder', ids: ['l3'] }]);
    expect(await rows(db, 'SELECT id FROM lists ORDER BY "order"')).toEqual([{ id: 'l3' }, { id: 'l1' }, { id: 'l2' }]);
    expect(result.rowsAffected).toBe(3);
  });

  it('places a row inserted earlier in the same call where the reorder puts it', async () => {
    const db = await storeWith();
    await apply(db, [{ kind: 'list.insert', row: listRow('l2') }]);
    await apply(db, [{ kind: 'list.insert', row: listRow('l9') }, { kind: 'list.reorder', ids: ['l1', 'l9', 'l2'] }]);
    expect(await rows(db, 'SELECT id FROM lists ORDER BY "order"')).toEqual([{ id: 'l1' }, { id: 'l9' }, { id: 'l2' }]);
  });

  it('restores a task version and records the values it replaced', async () => {
    const db = await storeWith('t1');
    await apply(db, [{ kind: 'task.update', id: 't1', patch: { title: 'Renamed' } }]);
    const [version] = await rows(db, 'SELECT seq FROM task_versions');
    await apply(db, [{ kind: 'version.restore', taskId: 't1', seq: Number(version?.seq) }], '2026-03-01T12:00:00.000Z');
    expect(await rows(db, 'SELECT title FROM tasks')).toEqual([{ title: 't1' }]);
    expect(await rows(db, 'SELECT COUNT(*) AS n FROM task_versions')).toEqual([{ n: 2 }]);
    await expect(apply(db, [{ kind: 'version.restore', taskId: 't1', seq: 999 }])).rejects.toThrow('version 999 not found');
  });
});
