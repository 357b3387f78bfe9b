// The host's library plugins as the web UI reaches them through the bridge:
// the local database and the credential store. Needs the nivora-e2e binary.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { eventually, invoke, makeSandbox, runHost, startDisplay, startSession, withTaskWindow } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

describe('the database and credential plugins', () => {
  let sandbox;
  let s;
  let main;
  let task;
  let db;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox, { NIVORA_E2E_SECOND_WINDOW: 'task-e2e' });
    ({ main, task } = await withTaskWindow(s));
    await s.switchTo(task);
    await eventually(() => s.exec('return document.readyState === "complete"'), 'the task page');
    await bootSettled('the task page');
    await s.switchTo(main);
    await bootSettled('the main page');
    await forgetBootedStore();
  });

  // Both pages boot and open the store "nivora.db"; once they are done, the
  // cases below start from no file at all.
  const bootSettled = (what) =>
    eventually(() => s.exec('return document.querySelector("#root main, #root .win:not(.ext-win), #root .crash") !== null').catch(() => false), `${what} booted`);
  async function forgetBootedStore() {
    const file = join(sandbox.data, 'nivora.db');
    // Each page holds its own reference to the file; close until none is left.
    await eventually(async () => {
      await invoke(s, 'plugin:nivora-db|close', { db: file });
      return 'error' in (await invoke(s, 'plugin:nivora-db|select', { db: file, sql: 'SELECT 1', params: [] }));
    }, 'the booted store closed');
    for (const f of [file, `${file}-wal`, `${file}-shm`, `${file}-journal`]) rmSync(f, { force: true });
  }
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('opens a database in the data root and runs statements on it', async () => {
    const file = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await invoke(s, 'plugin:nivora-db|open', { name: 'nivora.db' }), { value: { db: file, path: file } });
    db = file;
    const steps = [
      ['creates a table', 'execute', 'CREATE TABLE tasks (id TEXT PRIMARY KEY, title TEXT NOT NULL)', [],
        { value: { rowsAffected: 0, lastInsertId: 0 } }],
      ['inserts bound values', 'execute', 'INSERT INTO tasks (id, title) VALUES ($1, $2)', ['t1', 'Water the ferns'],
        { value: { rowsAffected: 1, lastInsertId: 1 } }],
      ['reads the row back', 'select', 'SELECT id, title FROM tasks WHERE id = $1', ['t1'],
        { value: [{ id: 't1', title: 'Water the ferns' }] }],
    ];
    for (const [label, command, sql, params, expected] of steps) {
      assert.deepEqual(await invoke(s, `plugin:nivora-db|${command}`, { db, sql, params }), expected, label);
    }
    // The row is in the real file (or its write-ahead log), not only in memory.
    const bytes = [file, `${file}-wal`].filter(existsSync).map((f) => readFileSync(f).toString('latin1')).join('');
    assert.ok(bytes.includes('Water the ferns'));
  });

  it('rejects a failed statement with the plugin error object and its code', async () => {
    const { error } = await invoke(s, 'plugin:nivora-db|execute',
      { db, sql: 'INSERT INTO tasks (id, title) VALUES ($1, $2)', params: ['t1', 'again'] });
    assert.deepEqual(error, { code: 'constraint', message: 'UNIQUE constraint failed: tasks.id', sqliteCode: 1555, statementIndex: 0 });
  });

  it('answers the credential store for main and refuses it to other windows', async () => {
    const names = await invoke(s, 'plugin:nivora-secrets|names', {});
    // Without a keyring in the sandbox the store answers "unavailable" at once.
    if ('error' in names) {
      assert.equal(names.error.code, 'unavailable');
      assert.equal(typeof names.error.message, 'string');
    } else {
      assert.ok(Array.isArray(names.value) && names.value.every((n) => typeof n === 'string'));
    }
    await s.switchTo(task);
    assert.deepEqual(await invoke(s, 'plugin:nivora-secrets|names', {}),
      { error: 'Command plugin:nivora-secrets|names not allowed by ACL' });
    await s.switchTo(main);
  });

  // Last: the long statement keeps a pool thread busy until the host ends.
  it('keeps answering other windows while a long statement runs', async () => {
    await s.exec(`globalThis.__long = 'pending';
      globalThis.__NIVORA_IPC__.invoke('plugin:nivora-db|select', { db: arguments[0], params: [],
        sql: 'WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000000) SELECT count(*) AS n FROM c' })
        .then(() => { globalThis.__long = 'answered'; }, () => { globalThis.__long = 'failed'; });`, [db]);
    await s.switchTo(task);
    const other = await invoke(s, 'plugin:nivora-db|open', { name: 'other.db' });
    assert.deepEqual(await invoke(s, 'plugin:nivora-db|select', { db: other.value.db, sql: 'SELECT 1 AS one', params: [] }),
      { value: [{ one: 1 }] });
    await s.switchTo(main);
    // Counting to a billion takes minutes; the other window's answers came first.
    assert.equal(await s.exec('return globalThis.__long'), 'pending');
  });
});

describe('database set-up', () => {
  it('stops the start when the data root is not absolute', async () => {
    const sandbox = makeSandbox(display.display);
    try {
      const { code, stderr } = await runHost({ ...sandbox.env, NIVORA_DATA_ROOT: 'relative/data' }, []);
      assert.equal(code, 1);
      // The toolkit may warn on its own lines; the failure is one line of ours.
      assert.match(stderr, /^nivora: invalid_argument: the data root must be absolute$/m);
    } finally {
      sandbox.remove();
    }
  });
});
