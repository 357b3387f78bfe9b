import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { fixedZone } from '../../core/calendar/zone';
import type { SqlExecutor } from '../executor';
import { startHarness, type Harness } from '../testing/harness-executor';
import { storeMigrations } from './migrations';
import { openStore, runLadder, StoreNewerError } from './open-store';

const NOW = '2026-01-10T12:00:00.000Z';
const UTC_PLUS_3 = fixedZone(180);

let harness: Harness;
let counter = 0;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

function fresh(): SqlExecutor {
  counter += 1;
  return harness.open(`m${counter}.db`);
}

const quiet = () => undefined;

async function storeAt(version: number): Promise<SqlExecutor> {
  const db = fresh();
  await runLadder(db, { role: 'client', zone: UTC_PLUS_3, now: NOW, upTo: version, log: quiet });
  return db;
}

function open(db: SqlExecutor, log: (m: string) => void = quiet) {
  return openStore(db, { origin: 'dev-1', role: 'client', timeZone: UTC_PLUS_3, now: NOW, log });
}

async function schemaText(db: SqlExecutor): Promise<string> {
  const rows = await db.select('SELECT type, name, sql FROM sqlite_master ORDER BY type, name');
  return JSON.stringify(rows);
}

// A list and a task in the columns of an early store.
async function seedV1(db: SqlExecutor, task: Record<string, unknown> = {}): Promise<void> {
  await db.execute(
    'INSERT INTO lists (id, title, "order", created_at, updated_at) VALUES ($1, $2, 0, $3, $3)',
    ['l1', 'Inbox', '2024-01-01T00:00:00.000Z'],
  );
  const row = { id: 't1', parent_id: null, ...task };
  await db.execute(
    'INSERT INTO tasks (id, list_id, title, status, "order", parent_id, created_at, updated_at) VALUES ($1, $2, $3, $4, 0, $5, $6, $6)',
    [row.id as string, 'l1', 'Task', 'open', row.parent_id as string | null, '2024-01-02T00:00:00.000Z'],
  );
}

describe('openStore on a fresh database', () => {
  it('reaches the current version with every table, a sync row and a sound file', async () => {
    const db = fresh();
    expect(await open(db)).toEqual({ schemaVersion: 26, origin: 'dev-1', created: true });
    expect(await db.select('SELECT version FROM schema_meta')).toEqual([{ version: 26 }]);
    expect(await db.select('SELECT id, applying, origin, proto FROM sync_ctl')).toEqual([
      { id: 1, applying: 0, origin: 'dev-1', proto: 2 },
    ]);
    const tables = await db.select("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    expect(tables).toHaveLength(27);
    expect(await db.select('PRAGMA integrity_check')).toEqual([{ integrity_check: 'ok' }]);
    expect(await db.select('PRAGMA foreign_key_check')).toEqual([]);
  });

  it('runs no step again, takes the new origin and clears a stuck replay flag', async () => {
    const db = fresh();
    await open(db);
    await db.execute('UPDATE sync_ctl SET applying = 1');
    const before = await schemaText(db);
    const log: string[] = [];
    const again = await openStore(db, { origin: 'dev-2', role: 'client', now: NOW, log: (m) => log.push(m) });
    expect(again.created).toBe(false);
    expect(await schemaText(db)).toBe(before);
    expect(log).toEqual([]);
    expect(await db.select('SELECT applying, origin FROM sync_ctl')).toEqual([{ applying: 0, origin: 'dev-2' }]);
  });

  it('refuses a store from a newer build and leaves it untouched', async () => {
    const db = fresh();
    await open(db);
    await db.execute('UPDATE schema_meta SET version = 27');
    await db.execute("UPDATE sync_ctl SET origin = 'other'");
    const failure = open(db);
    await expect(failure).rejects.toBeInstanceOf(StoreNewerError);
    await expect(failure).rejects.toThrow('store schema v27 is newer than this build (v26)');
    expect(await db.select('SELECT origin FROM sync_ctl')).toEqual([{ origin: 'other' }]);
  });

  it('refuses a read-only executor', async () => {
    const db = harness.open('ro-target.db');
    await db.execute('CREATE TABLE x (a)');
    const ro = harness.open('ro-target.db');
    const readOnly = { ...ro, readOnly: true } as SqlExecutor;
    await expect(openStore(readOnly, { origin: 'o', role: 'client', now: NOW })).rejects.toMatchObject({
      name: 'StorageError',
      code: 'read_only',
    });
  });

  it('refuses a ladder whose steps are out of order', async () => {
    const steps = [...storeMigrations.slice(1, 2), ...storeMigrations.slice(0, 1)];
    await expect(runLadder(fresh(), { role: 'client', zone: UTC_PLUS_3, now: NOW, steps })).rejects.toThrow(
      'migration ladder out of order: index 0 holds v2',
    );
  });
});

describe('half-applied steps', () => {
  it('tolerates re-running the rename of priority', async () => {
    const db = await storeAt(9);
    await db.execute('UPDATE schema_meta SET version = 8');
    const log: string[] = [];
    await open(db, (m) => log.push(m));
    expect(log.some((m) => m.startsWith('[migrate] v9 already in desired state:') && /no such column/i.test(m))).toBe(true);
    expect(await db.select('SELECT version FROM schema_meta')).toEqual([{ version: 26 }]);
  });

  it('skips a column that was already added by hand', async () => {
    const db = await storeAt(20);
    await db.execute('ALTER TABLE tasks ADD COLUMN due_time TEXT');
    const log: string[] = [];
    await open(db, (m) => log.push(m));
    expect(log).toContain('[migrate] v21 already in desired state: tasks.due_time exists');
    expect(await db.select('SELECT version FROM schema_meta')).toEqual([{ version: 26 }]);
  });
});

describe('steps that move data', () => {
  it('gives every root task a membership in its home list', async () => {
    const db = await storeAt(6);
    await seedV1(db);
    await seedV1Child(db);
    await open(db);
    expect(await db.select('SELECT task_id, list_id, "order" FROM task_lists')).toEqual([{ task_id: 't1', list_id: 'l1', order: 0 }]);
  });

  it('turns unset importance and urgency into medium', async () => {
    const db = await storeAt(10);
    await seedV1(db);
    await db.execute("UPDATE tasks SET urgency = 'high'");
    await open(db);
    expect(await db.select('SELECT importance, urgency FROM tasks')).toEqual([{ importance: 'medium', urgency: 'high' }]);
  });

  // Instants with a zone move into the device's zone; wall times stand as written;
  // exactly 09:00 was how all-day dates were kept.
  it.each([
    ['an instant with a zone', '2024-05-01T09:00:00Z', '2024-05-01', '12:00', 5],
    ['an all-day wall time', '2024-05-01T09:00:00', '2024-05-01', null, null],
    ['a wall time with seconds', '2024-05-01T09:00:01', '2024-05-01', '09:00', 5],
    ['a late instant crossing midnight', '2024-05-01T22:30:00.000Z', '2024-05-02', '01:30', 5],
    ['a value that does not parse', 'soonT', 'soonT', null, null],
  ])('moves a legacy due value: %s', async (_label, due, date, time, reminder) => {
    const db = await storeAt(20);
    await seedV1(db);
    await db.execute('UPDATE tasks SET due_date = $1', [due]);
    await open(db);
    expect(await db.select('SELECT due_date, due_time, reminder_offset_min FROM tasks')).toEqual([
      { due_date: date, due_time: time, reminder_offset_min: reminder },
    ]);
  });

  it('converts start dates and rule ends, anchors rules and records no versions', async () => {
    const db = await storeAt(20);
    await seedV1(db);
    await db.execute('UPDATE tasks SET due_date = $1, start_date = $2, recurrence = $3', [
      '2024-05-03',
      '2024-04-30T23:00:00Z',
      JSON.stringify({ freq: 'weekly', interval: 1, until: '2024-06-01T09:00:00Z' }),
    ]);
    // The seeding itself was an edit; only the migration's writes matter here.
    await db.execute('DELETE FROM task_versions');
    await open(db);
    const [task] = await db.select('SELECT start_date, recurrence FROM tasks');
    expect(task?.start_date).toBe('2024-05-01');
    expect(JSON.parse(String(task?.recurrence))).toEqual({ freq: 'weekly', interval: 1, until: '2024-06-01', anchor: '2024-05-03' });
    expect(await db.select('SELECT COUNT(*) AS n FROM task_versions')).toEqual([{ n: 0 }]);
    expect(await db.select('SELECT applying FROM sync_ctl')).toEqual([{ applying: 0 }]);
  });

  // Damaged or undated rules must not stop the migration or gain a null anchor.
  it.each([
    ['a rule that is not JSON', null, 'not json', 'not json'],
    ['a rule without a due date', null, '{"freq":"daily","interval":1}', '{"freq":"daily","interval":1}'],
    ['a rule that is not an object', '2024-05-03', '3', '3'],
  ])('keeps %s as it is', async (_label, due, rule, after) => {
    const db = await storeAt(20);
    await seedV1(db);
    await db.execute('UPDATE tasks SET due_date = $1, recurrence = $2', [due, rule]);
    await open(db);
    expect(await db.select('SELECT recurrence FROM tasks')).toEqual([{ recurrence: after }]);
  });

  it('imports spent time as entries only for tasks that had some', async () => {
    const db = await storeAt(21);
    await seedV1(db);
    await seedV1Child(db);
    await db.execute("UPDATE tasks SET time_spent_seconds = 120 WHERE id = 't1'");
    await open(db);
    expect(await db.select('SELECT id, task_id, kind, seconds, device_id, started_at FROM time_entries')).toEqual([
      { id: 'te_imp_t1', task_id: 't1', kind: 'import', seconds: 120, device_id: 'v19-import', started_at: '2024-01-02T00:00:00.000Z' },
    ]);
  });

  it('moves attachment paths to device file records and sizes to the new column', async () => {
    const db = await storeAt(23);
    await seedV1(db);
    await db.execute(
      "INSERT INTO attachments (id, task_id, name, path, size, created_at) VALUES ('a1', 't1', 'f.txt', '/files/a1', 2048, '2024-02-01T00:00:00.000Z')",
    );
    await open(db);
    expect(await db.select('SELECT path, size_bytes, updated_at FROM attachments')).toEqual([
      { path: '', size_bytes: 2048, updated_at: '2024-02-01T00:00:00.000Z' },
    ]);
    expect(await db.select('SELECT attachment_id, local_path FROM attachment_files')).toEqual([
      { attachment_id: 'a1', local_path: '/files/a1' },
    ]);
  });

  it('gives old tags the epoch as their stamp', async () => {
    const db = await storeAt(19);
    await db.execute("INSERT INTO tags (id, name) VALUES ('tg1', 'home')");
    await open(db);
    expect(await db.select('SELECT updated_at FROM tags')).toEqual([{ updated_at: '1970-01-01T00:00:00.000Z' }]);
  });

  it('leaves a failed batch step at the previous version', async () => {
    const db = await storeAt(22);
    await db.execute('CREATE TABLE templates (x)');
    await expect(open(db)).rejects.toMatchObject({ code: 'sql_error' });
    expect(await db.select('SELECT version FROM schema_meta')).toEqual([{ version: 22 }]);
  });
});

describe('the version trigger', () => {
  async function storeWithTask(): Promise<SqlExecutor> {
    const db = fresh();
    await open(db);
    await db.execute(
      'INSERT INTO lists (id, title, "order", created_at, updated_at) VALUES ($1, $2, 0, $3, $3)',
      ['l1', 'Inbox', '2024-01-01T00:00:00.000Z'],
    );
    await db.execute(
      'INSERT INTO tasks (id, list_id, title, status, "order", created_at, updated_at) VALUES ($1, $2, $3, $4, 0, $5, $5)',
      ['t1', 'l1', 'Old', 'open', '2024-01-02T00:00:00.000Z'],
    );
    return db;
  }

  it.each([
    ['a title change records one version', "title = 'New'", 0, 1],
    ['an order change records none', '"order" = 5', 0, 0],
    ['a null to null write records none', 'due_time = NULL', 0, 0],
    ['a replay records none', "title = 'New'", 1, 0],
  ])('%s', async (_label, set, applying, count) => {
    const db = await storeWithTask();
    await db.execute('UPDATE sync_ctl SET applying = $1', [applying]);
    await db.execute(`UPDATE tasks SET ${set}, updated_at = '2024-03-01T00:00:00.000Z'`);
    expect(await db.select('SELECT COUNT(*) AS n FROM task_versions')).toEqual([{ n: count }]);
  });

  it('keeps the old values, the replaced stamp and a random id', async () => {
    const db = await storeWithTask();
    await db.execute("UPDATE tasks SET title = 'New', updated_at = '2024-03-01T00:00:00.000Z'");
    const [version] = await db.select('SELECT id, task_id, snapshot, updated_at, captured_at FROM task_versions');
    expect(version).toMatchObject({ task_id: 't1', updated_at: '2024-01-02T00:00:00.000Z', captured_at: '2024-03-01T00:00:00.000Z' });
    expect(String(version?.id)).toMatch(/^[0-9a-f]{32}$/);
    expect(JSON.parse(String(version?.snapshot))).toMatchObject({ title: 'Old', status: 'open', due_time: null, weight: 1 });
  });
});

async function seedV1Child(db: SqlExecutor): Promise<void> {
  await db.execute(
    'INSERT INTO tasks (id, list_id, title, status, "order", parent_id, created_at, updated_at) VALUES ($1, $2, $3, $4, 0, $5, $6, $6)',
    ['t2', 'l1', 'Child', 'open', 't1', '2024-01-03T00:00:00.000Z'],
  );
}
