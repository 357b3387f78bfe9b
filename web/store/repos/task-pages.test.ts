import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createRandomIds } from '../../core/ids';
import type { BindValue, SqlExecutor } from '../executor';
import { sqliteDialect } from '../rows/dialect';
import { migratedStore, T0 } from '../testing/fixtures';
import { startHarness, type Harness } from '../testing/harness-executor';
import type { WriteOp } from '../write/ops';
import { createRepositories } from './repositories';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

/**
 * Repositories reading `pageRows` task rows a call; `pages` counts the page reads. Without
 * `valueArrays` the executor answers row objects only, as an executor of its own may.
 */
function reposPaged(db: Required<SqlExecutor>, pageRows: number, valueArrays = true) {
  const counted = { pages: 0 };
  const executor: SqlExecutor = {
    dialect: db.dialect,
    readOnly: db.readOnly,
    execute: (sql, params) => db.execute(sql, params),
    batch: (statements, mode) => db.batch(statements, mode),
    close: () => db.close(),
    select(sql, params) {
      if (sql.includes('ORDER BY rowid LIMIT')) counted.pages += 1;
      return db.select(sql, params);
    },
    ...(valueArrays
      ? {
          selectColumns(sql: string, params?: readonly BindValue[]) {
            if (sql.includes('ORDER BY rowid LIMIT')) counted.pages += 1;
            return db.selectColumns(sql, params);
          },
        }
      : {}),
  };
  let tick = 0;
  const repos = createRepositories(executor, sqliteDialect, {
    ids: createRandomIds(() => crypto.randomUUID()), clock: () => new Date(Date.UTC(2026, 2, 1, 10, 0, (tick += 1))),
    origin: 'dev-test', taskPageRows: pageRows,
  });
  return { repos, counted };
}

// Three lists, roots in each, subtrees two deep, tasks in two lists, tags, a
// deleted subtree, a deleted list, a root in no list, an unreadable row with a
// child, sort keys that tie up to the id, and an order the reader refuses.
async function seeded(db: Required<SqlExecutor>): Promise<void> {
  const { repos } = reposPaged(db, 1000);
  const ops: WriteOp[] = ['l0', 'l1', 'l2'].map((id, order) => ({ kind: 'list.insert', row: { id, title: id, order } }));
  for (let i = 0; i < 30; i += 1) {
    const listId = `l${i % 3}`;
    ops.push({ kind: 'task.insert', row: { id: `r${i}`, listId, title: `Root ${i}`, order: 30 - (i % 7) } });
    ops.push({ kind: 'task.setLists', taskId: `r${i}`, listIds: i % 5 === 0 ? [listId, `l${(i + 1) % 3}`] : [listId] });
    ops.push({ kind: 'task.insert', row: { id: `s${i}`, listId, title: `Sub ${i}`, parentId: `r${i}`, order: i % 2 } });
    if (i % 3 === 0) ops.push({ kind: 'task.insert', row: { id: `g${i}`, listId, title: `Grand ${i}`, parentId: `s${i}`, order: 0 } });
  }
  ops.push({ kind: 'task.insert', row: { id: 'stray', listId: 'l0', title: 'In no list', order: 1 } });
  await repos.apply(ops, { now: T0, origin: 'command' });
  const tag = await repos.tags.createTag('Work', '#336699');
  for (const id of ['r1', 's4', 'g9']) await repos.tags.addTaskTag(id, tag.id);
  await repos.tasks.remove('r3');
  await repos.tasks.remove('g6');
  await repos.lists.remove('l2');
  await db.execute('DELETE FROM task_lists WHERE task_id = $1', ['stray']);
  await db.execute('UPDATE tasks SET "order" = \'x\' WHERE id = $1', ['r7']);
  await db.execute('UPDATE tasks SET created_at = $1 WHERE id IN ($2, $3, $4)', [T0, 's10', 's12', 's14']);
}

describe('whole-store task reads in pages', () => {
  it('read the same tasks, in the same order, as one read of every row, a page a call', async () => {
    const db = await migratedStore(harness);
    await seeded(db);
    const whole = reposPaged(db, 1_000_000, false);
    const paged = reposPaged(db, 7);
    const deleted = (await db.select('SELECT COUNT(*) AS n FROM tasks WHERE deleted_at IS NOT NULL'))[0]?.n as number;
    const total = (await db.select('SELECT COUNT(*) AS n FROM tasks'))[0]?.n as number;
    expect(deleted).toBeGreaterThan(10);

    for (const opts of [{}, { includeDeleted: true }]) {
      const expected = await whole.repos.tasks.listAll(opts);
      paged.counted.pages = 0;
      const got = await paged.repos.tasks.listAll(opts);
      expect(got).toStrictEqual(expected);
      const rows = 'includeDeleted' in opts ? total : total - deleted;
      // A full last page asks once more, to find nothing after it.
      expect(paged.counted.pages).toBe(Math.floor(rows / 7) + 1);
    }
    const all = await paged.repos.tasks.listAll({ includeDeleted: true });
    const ids = all.map((t) => t.id);
    // Rows no live list reaches (deleted ones, the stray root) follow in the table's sibling order.
    const reached = new Set((await paged.repos.tasks.listAll()).map((t) => t.id));
    const sqlOrder = (await db.select('SELECT id FROM tasks ORDER BY "order", created_at, id')).map((r) => String(r.id));
    expect(ids.slice(reached.size)).toEqual(sqlOrder.filter((id) => !reached.has(id) && id !== 'r7'));
    expect(ids.slice(reached.size)).toContain('stray');
    expect(ids).not.toContain('r7');
    expect(ids.indexOf('s7')).toBeGreaterThan(-1);
    expect(all.find((t) => t.id === 's4')?.tags.map((t) => t.name)).toEqual(['Work']);
    expect(ids.indexOf('s0')).toBe(ids.indexOf('r0') + 1);
    expect(ids.indexOf('g0')).toBe(ids.indexOf('s0') + 1);
    expect(new Set(ids).size).toBe(ids.length);
  });
});
