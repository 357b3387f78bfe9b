import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ConflictError, DuplicateError, GuardMismatchError, StorageError } from '../core/errors';
import { dataSourceFileName, hostSqlExecutor, isLegacyPath, mapPluginError, splitBatch, type Invoke } from './executor';
import { startHarness, type Harness } from './testing/harness-executor';

interface Call {
  command: string;
  args: Record<string, unknown>;
}

// A fake IPC that records calls; answers by command name.
function fakeInvoke(answers: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  const calls: Call[] = [];
  const invoke: Invoke = async (command, args) => {
    calls.push({ command, args });
    const name = command.replace('plugin:nivora-db|', '');
    if (name === 'open') return { db: 'h1', path: 'h1' };
    if (name === 'batch_begin') return { batchId: 'b1' };
    const answer = answers[name];
    if (answer) return answer(args);
    if (name === 'batch' || name === 'batch_commit') return { results: [], failedGroups: [] };
    return null;
  };
  return { invoke, calls, names: () => calls.map((c) => c.command.replace('plugin:nivora-db|', '')) };
}

describe('hostSqlExecutor over a fake IPC', () => {
  it('converts bind values to the plugin forms', async () => {
    const ipc = fakeInvoke({ execute: () => ({ rowsAffected: 1, lastInsertId: 4 }) });
    const db = hostSqlExecutor('nivora.db', { invoke: ipc.invoke });
    await db.execute('INSERT INTO t VALUES ($1, $2, $3, $4, $5, $6)', [true, false, 10n, new Uint8Array([1, 255]), undefined, 'x']);
    expect(ipc.calls[0]?.args).toEqual({ name: 'nivora.db', readOnly: false });
    expect(ipc.calls[1]?.args.params).toEqual([1, 0, { bigint: '10' }, { base64: 'Af8=' }, null, 'x']);
  });

  it('refuses a date object before any statement is sent', async () => {
    const ipc = fakeInvoke();
    const db = hostSqlExecutor('nivora.db', { invoke: ipc.invoke });
    await expect(db.execute('SELECT $1', [new Date() as never])).rejects.toThrow(/hostSqlExecutor.*Date/);
    expect(ipc.names()).toEqual(['open']);
  });

  it('opens a path target with path, not name', () => {
    const ipc = fakeInvoke();
    hostSqlExecutor('/tmp/x/store.db', { invoke: ipc.invoke, readOnly: true });
    expect(ipc.calls[0]?.args).toEqual({ path: '/tmp/x/store.db', readOnly: true });
  });

  it('turns base64 objects in rows back into byte arrays', async () => {
    const ipc = fakeInvoke({ select: () => [{ b: { base64: 'Bw==' }, e: { base64: '' }, n: 1 }] });
    const db = hostSqlExecutor('nivora.db', { invoke: ipc.invoke });
    expect(await db.select('SELECT b, e, n FROM t')).toEqual([{ b: new Uint8Array([7]), e: new Uint8Array([]), n: 1 }]);
  });

  it.each([
    ['a number array', { bytes: [7] }],
    ['text that is not base64', { base64: '*' }],
  ])('refuses a row value that is %s', async (_label, value) => {
    const ipc = fakeInvoke({ select: () => [{ b: value }] });
    const db = hostSqlExecutor('nivora.db', { invoke: ipc.invoke });
    await expect(db.select('SELECT b FROM t')).rejects.toThrow(/invalid BLOB/);
  });

  // The host limits one message to 4 MiB: a big batch is staged in parts.
  it.each([
    ['1 KB goes as one batch call', 1, 1000, ['open', 'batch']],
    ['10 MB goes as three staged parts', 10, 1_000_000, ['open', 'batch_begin', 'batch_part', 'batch_part', 'batch_part', 'batch_commit']],
  ])('splits batches by size: %s', async (_label, count, length, expected) => {
    const ipc = fakeInvoke();
    const db = hostSqlExecutor('nivora.db', { invoke: ipc.invoke });
    const statements = Array.from({ length: count }, () => ({ sql: 'SELECT $1', params: ['x'.repeat(length)] }));
    await db.batch(statements);
    expect(ipc.names()).toEqual(expected);
  });

  it('answers an empty batch without a call', async () => {
    const ipc = fakeInvoke();
    const db = hostSqlExecutor('nivora.db', { invoke: ipc.invoke });
    expect(await db.batch([])).toEqual({ results: [], failedGroups: [] });
    expect(ipc.names()).toEqual(['open']);
  });

  it('sends one close and fails later calls as unavailable', async () => {
    const ipc = fakeInvoke();
    const db = hostSqlExecutor('nivora.db', { invoke: ipc.invoke });
    await db.close();
    await db.close();
    expect(ipc.names()).toEqual(['open', 'close']);
    await expect(db.select('SELECT 1')).rejects.toThrow('storage error: unavailable');
  });

  it.each([
    ['a statement result without rowsAffected', 'execute', {}, 'nivora-db returned an invalid statement result'],
    ['a row that is not an object', 'select', [1], 'nivora-db returned an invalid row'],
    ['a batch result without failedGroups', 'batch', { results: [] }, 'nivora-db returned an invalid batch result'],
  ])('refuses %s', async (_label, command, answer, message) => {
    const ipc = fakeInvoke({ [command]: () => answer });
    const db = hostSqlExecutor('nivora.db', { invoke: ipc.invoke });
    const run = command === 'batch' ? db.batch([{ sql: 'SELECT 1' }]) : command === 'execute' ? db.execute('SELECT 1') : db.select('SELECT 1');
    await expect(run).rejects.toMatchObject({ code: 'internal', message });
  });

  it.each([
    ['no column list', { rows: [] }, 'nivora-db returned an invalid row table'],
    ['a column name that is not text', { columns: [1], rows: [] }, 'nivora-db returned an invalid column list'],
    ['a row that is not an array', { columns: ['a'], rows: [{ a: 1 }] }, 'nivora-db returned an invalid row'],
    ['a row of the wrong length', { columns: ['a', 'b'], rows: [[1]] }, 'nivora-db returned an invalid row'],
    ['a value that is not a BLOB', { columns: ['a'], rows: [[{ bytes: [7] }]] }, 'nivora-db returned an invalid BLOB'],
  ])('refuses a row table with %s', async (_label, answer, message) => {
    const ipc = fakeInvoke({ select: () => answer });
    const db = hostSqlExecutor('nivora.db', { invoke: ipc.invoke });
    await expect(db.selectColumns('SELECT 1')).rejects.toMatchObject({ code: 'internal', message });
    expect(ipc.calls[1]?.args).toMatchObject({ sql: 'SELECT 1', shape: 'columns' });
  });

  it('fails every call with the open error when open fails', async () => {
    const invoke: Invoke = async () => {
      throw { code: 'outside_scope', message: 'no' };
    };
    const db = hostSqlExecutor('nivora.db', { invoke });
    await expect(db.select('SELECT 1')).rejects.toMatchObject({ code: 'outside_scope', message: 'no' });
  });
});

describe('splitBatch', () => {
  // Each statement here is 12 bytes of JSON ({"sql":"ab"}), 13 with its separator; two or more
  // fit one part exactly when their separated sizes stay within the limit, as statement by statement.
  const statements = (n: number) => Array.from({ length: n }, () => ({ sql: 'ab' }));
  it.each([
    [3, 39, [3]],
    [3, 38, [2, 1]],
    [4, 26, [2, 2]],
    [1, 5, [1]],
    [0, 10, []],
  ])('%i statements under %i bytes go in parts of %j', (n, max, sizes) => {
    expect(splitBatch(statements(n), max).map((part) => part.length)).toEqual(sizes);
  });
  it('keeps every statement once, in order, whether split or not', () => {
    const many = Array.from({ length: 50 }, (_, i) => ({ sql: `s${i}` }));
    for (const max of [10_000, 100]) expect(splitBatch(many, max).flat()).toEqual(many);
  });
});

describe('mapPluginError', () => {
  it.each([
    ['disk full', { code: 'disk_full', message: 'm' }, 'StorageError', 'disk_full'],
    ['io error', { code: 'io_error', message: 'm' }, 'StorageError', 'io'],
    ['guard without index', { code: 'guard_mismatch', message: 'm' }, 'GuardMismatchError', 'guard_mismatch'],
    ['unsupported', { code: 'unsupported', message: 'SqlExecutor: BEGIN' }, 'UnsupportedError', 'unsupported'],
    ['foreign key', { code: 'constraint', message: 'FOREIGN KEY constraint failed', sqliteCode: 787 }, 'ConstraintError', 'foreign_key'],
    ['not null', { code: 'constraint', message: 'x', sqliteCode: 1299 }, 'ConstraintError', 'not_null'],
    ['other code', { code: 'sql_error', message: 'near x' }, 'DomainError', 'sql_error'],
    ['a text', 'refused', 'DomainError', 'internal'],
  ])('maps %s', (_label, raw, name, code) => {
    const error = mapPluginError(raw, []);
    expect(error).toMatchObject({ name, code });
    expect((error as Error & { cause?: unknown }).cause).toBe(raw);
  });

  it('keeps the statement index of a guard mismatch', () => {
    expect(mapPluginError({ code: 'guard_mismatch', message: 'm', statementIndex: 2 }, [])).toMatchObject({ statementIndex: 2 });
    expect(mapPluginError({ code: 'guard_mismatch', message: 'm' }, [])).toMatchObject({ statementIndex: -1 });
  });
});

describe('data source files and the 1.x guard', () => {
  it.each([
    ['local', 'nivora.db'],
    ['abc', 'nivora-src-abc.db'],
  ])('names the file of source %s', (id, file) => expect(dataSourceFileName(id)).toBe(file));

  // Plain names of this version's files pass; the 1.x store and its folder never do.
  it.each([
    ['a replica file', 'nivora-src-abc.db', false],
    ['a legacy file name', 'nivora.sqlite', true],
    ['a legacy name with an upper-case suffix', 'nivora-old.DB', true],
    ['a legacy name behind a folder', 'dir/nivora.sqlite', false],
    ['the 1.x folder as a segment', '/home/u/.local/share/COM.NIVORA.TASKS/x.db', true],
    ['windows separators', 'C:\\data\\com.nivora.tasks\\s.db', true],
  ])('guards %s', (_label, path, legacy) => expect(isLegacyPath(path)).toBe(legacy));

  it('refuses a 1.x path before opening', () => {
    const ipc = fakeInvoke();
    expect(() => hostSqlExecutor('/x/com.nivora.tasks/a.db', { invoke: ipc.invoke })).toThrow(
      'PD-969: /x/com.nivora.tasks/a.db belongs to Nivora 1.x and is never opened or written',
    );
    expect(ipc.calls).toEqual([]);
  });
});

describe('hostSqlExecutor against the plugin', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  it('maps a primary-key failure of an insert to a conflict on the bound id', async () => {
    const db = harness.open('pk.db');
    await db.execute('CREATE TABLE tasks (id TEXT PRIMARY KEY, title TEXT)');
    await db.execute('INSERT INTO tasks (id, title) VALUES ($1, $2)', ['t1', 'a']);
    const failure = db.batch([{ sql: 'INSERT INTO tasks (id, title) VALUES ($1, $2)', params: ['t1', 'b'] }]);
    await expect(failure).rejects.toBeInstanceOf(ConflictError);
    await expect(failure).rejects.toMatchObject({ entity: 'tasks', id: 't1' });
  });

  it('maps a unique failure on the dependency pair to a duplicate', async () => {
    const db = harness.open('dup.db');
    await db.execute('CREATE TABLE task_dependencies (id TEXT PRIMARY KEY, predecessor_id TEXT, successor_id TEXT)');
    await db.execute('CREATE UNIQUE INDEX ux ON task_dependencies (predecessor_id, successor_id)');
    const insert = 'INSERT INTO task_dependencies (id, predecessor_id, successor_id) VALUES ($1, $2, $3)';
    await db.execute(insert, ['d1', 'a', 'b']);
    await expect(db.execute(insert, ['d2', 'a', 'b'])).rejects.toBeInstanceOf(DuplicateError);
  });

  it('reports an unmet guard with its statement index and rolls the batch back', async () => {
    const db = harness.open('guard.db');
    await db.execute('CREATE TABLE t (id TEXT PRIMARY KEY)');
    const failure = db.batch([
      { sql: 'INSERT INTO t (id) VALUES ($1)', params: ['a'] },
      { sql: 'DELETE FROM t WHERE id = $1', params: ['zz'], expect: { rowsAffected: 1 } },
    ]);
    await expect(failure).rejects.toBeInstanceOf(GuardMismatchError);
    await expect(failure).rejects.toMatchObject({ statementIndex: 1 });
    expect(await db.select('SELECT * FROM t')).toEqual([]);
  });

  it('runs a staged batch of several parts as one transaction', async () => {
    const db = harness.open('staged.db');
    await db.execute('CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)');
    const big = 'x'.repeat(1_500_000);
    const statements = [1, 2, 3].map((i) => ({ sql: 'INSERT INTO t (id, v) VALUES ($1, $2)', params: [i, big] }));
    const result = await db.batch(statements);
    expect(result.results.map((r) => r.rowsAffected)).toEqual([1, 1, 1]);
    expect(await db.select('SELECT COUNT(*) AS n FROM t')).toEqual([{ n: 3 }]);
  });

  it('places a guard that misses in a later part at its index in the whole batch', async () => {
    const db = harness.open('staged-guard.db');
    await db.execute('CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)');
    const big = 'x'.repeat(3_000_000);
    const failure = db.batch([
      { sql: 'INSERT INTO t (id, v) VALUES ($1, $2)', params: [1, big] },
      { sql: 'INSERT INTO t (id, v) VALUES ($1, $2)', params: [2, big] },
      { sql: 'DELETE FROM t WHERE id = $1', params: [99], expect: { rowsAffected: 1 } },
    ]);
    await expect(failure).rejects.toMatchObject({ name: 'GuardMismatchError', statementIndex: 2 });
    expect(await db.select('SELECT COUNT(*) AS n FROM t')).toEqual([{ n: 0 }]);
  });

  // Both ends must agree on the BLOB form: every byte value, empty, and one past a chunk.
  it.each([
    ['every byte value', Uint8Array.from({ length: 256 }, (_, i) => i)],
    ['an empty BLOB', new Uint8Array([])],
    ['a BLOB past one encoding chunk', Uint8Array.from({ length: 0x8000 + 5 }, (_, i) => (i * 7) & 0xff)],
  ])('round-trips %s through the plugin', async (_label, bytes) => {
    const db = harness.open('blob.db');
    await db.execute('CREATE TABLE IF NOT EXISTS b (v BLOB)');
    await db.execute('DELETE FROM b');
    await db.execute('INSERT INTO b (v) VALUES ($1)', [bytes]);
    expect(await db.select('SELECT v, typeof(v) AS t, length(v) AS n FROM b')).toEqual([{ v: bytes, t: 'blob', n: bytes.length }]);
  });

  // The value arrays hold what the row objects hold: every type, BLOBs decoded, a repeated name at each place.
  it('reads the same values as value arrays', async () => {
    const db = harness.open('columns.db');
    await db.execute('CREATE TABLE c (i INTEGER, r REAL, t TEXT, b BLOB, n)');
    await db.execute('INSERT INTO c VALUES ($1, $2, $3, $4, NULL), (-7, 0.1, $5, NULL, NULL)', [2 ** 53 - 1, 1.5, 'é', new Uint8Array([0, 255]), '']);
    const sql = 'SELECT i, r, t, b, n, i AS x, t AS x FROM c ORDER BY i';
    const table = await db.selectColumns(sql);
    expect(table.columns).toEqual(['i', 'r', 't', 'b', 'n', 'x', 'x']);
    const asObjects = table.rows.map((values) => Object.fromEntries(table.columns.map((c, k) => [c, values[k]])));
    expect(asObjects).toEqual(await db.select(sql));
    expect(table.rows[1]).toEqual([2 ** 53 - 1, 1.5, 'é', new Uint8Array([0, 255]), null, 2 ** 53 - 1, 'é']);
    expect(await db.selectColumns('SELECT i FROM c WHERE i > $1', [2 ** 53])).toEqual({ columns: ['i'], rows: [] });
  });

  it('answers unavailable after close', async () => {
    const db = harness.open('closed.db');
    await db.close();
    await expect(db.select('SELECT 1')).rejects.toBeInstanceOf(StorageError);
  });
});
