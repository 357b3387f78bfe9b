// Opening a store: checks, the migration ladder and the store's origin.
import { zoneOffsetMinutes, type ZoneFn } from '../../core/calendar/zone';
import { DomainError, StorageError } from '../../core/errors';
import { storeSchemaVersion } from '../../core/store-version';
import type { SqlExecutor, Statement } from '../executor';
import type { MigrationContext, MigrationStep, StoreRole } from './migration-step';
import { storeMigrations } from './migrations';

export class StoreNewerError extends DomainError {
  readonly storeVersion: number;
  readonly latestVersion: number;
  constructor(storeVersion: number, latestVersion: number) {
    super('newer', `store schema v${storeVersion} is newer than this build (v${latestVersion})`);
    this.name = 'StoreNewerError';
    this.storeVersion = storeVersion;
    this.latestVersion = latestVersion;
  }
}

/** Steps up to this version ran statement by statement before batches existed. */
const LAST_STATEMENT_STEP = 19;

// Errors that mean a half-applied step already did this statement.
const ALREADY_DONE = /duplicate column name|already exists|no such column|no such table|no such index/i;

const RECORD_VERSION =
  'INSERT INTO schema_meta (id, version) VALUES (1, $1) ON CONFLICT(id) DO UPDATE SET version = excluded.version';

export interface LadderOptions {
  role: StoreRole;
  zone: ZoneFn;
  now: string;
  steps?: readonly MigrationStep[];
  /** Stop after this version (fixtures of older stores). */
  upTo?: number;
  log?: (message: string) => void;
}

function checkOrder(steps: readonly MigrationStep[]): void {
  steps.forEach((step, i) => {
    if (step.version !== i + 1) throw new Error(`migration ladder out of order: index ${i} holds v${step.version}`);
  });
}

async function readVersion(executor: SqlExecutor): Promise<number> {
  await executor.execute(
    'CREATE TABLE IF NOT EXISTS schema_meta (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL)',
  );
  const rows = await executor.select('SELECT version FROM schema_meta WHERE id = 1');
  const version = rows[0]?.version;
  return typeof version === 'number' ? version : 0;
}

async function runStatementStep(executor: SqlExecutor, step: MigrationStep, log: (m: string) => void): Promise<void> {
  for (const sql of step.ddl) {
    try {
      await executor.execute(sql);
    } catch (e) {
      const message = e instanceof Error ? e.message : String(e);
      if (!ALREADY_DONE.test(message)) throw e;
      log(`[migrate] v${step.version} already in desired state: ${message}`);
    }
  }
  await executor.execute(RECORD_VERSION, [step.version]);
}

const touchesTasks = (s: Statement): boolean => /^\s*UPDATE\s+tasks\b/i.test(s.sql);

// Replayed updates of tasks must not be taken for edits by the version trigger.
function wrapReplay(data: Statement[]): Statement[] {
  if (!data.some(touchesTasks)) return data;
  return [
    { sql: "INSERT OR IGNORE INTO sync_ctl (id, applying, origin) VALUES (1, 0, '~migrate')" },
    { sql: 'UPDATE sync_ctl SET applying = 1 WHERE id = 1' },
    ...data,
    { sql: 'UPDATE sync_ctl SET applying = 0 WHERE id = 1' },
    { sql: "DELETE FROM sync_ctl WHERE id = 1 AND origin = '~migrate'" },
  ];
}

async function runBatchStep(context: MigrationContext, step: MigrationStep, log: (m: string) => void): Promise<void> {
  const { executor } = context;
  const statements: Statement[] = [];
  const columnsOf = new Map<string, Set<string>>();
  for (const column of step.addColumns ?? []) {
    let columns = columnsOf.get(column.table);
    if (!columns) {
      const rows = await executor.select(`PRAGMA table_info(${column.table})`);
      columns = new Set(rows.map((r) => String(r.name)));
      columnsOf.set(column.table, columns);
    }
    if (columns.has(column.column)) {
      log(`[migrate] v${step.version} already in desired state: ${column.table}.${column.column} exists`);
    } else {
      statements.push({ sql: column.statement });
    }
  }
  statements.push(...step.ddl.map((sql) => ({ sql })));
  if (step.data && step.data.roles.includes(context.role)) {
    statements.push(...wrapReplay(await step.data.build(context)));
  }
  statements.push({ sql: RECORD_VERSION, params: [step.version] });
  await executor.batch(statements, 'atomic');
}

/** Runs the missing steps; answers the version the store had before. */
export async function runLadder(executor: SqlExecutor, options: LadderOptions): Promise<number> {
  const steps = options.steps ?? storeMigrations;
  const log = options.log ?? ((m: string) => console.warn(m));
  checkOrder(steps);
  const latest = steps.length;
  const before = await readVersion(executor);
  if (before > latest) throw new StoreNewerError(before, latest);
  const context: MigrationContext = { executor, role: options.role, zone: options.zone, now: options.now };
  const last = Math.min(latest, options.upTo ?? latest);
  for (const step of steps.slice(before, last)) {
    if (step.version <= LAST_STATEMENT_STEP) await runStatementStep(executor, step, log);
    else await runBatchStep(context, step, log);
  }
  return before;
}

export interface OpenStoreOptions {
  origin: string;
  role: StoreRole;
  /** The device's zone; legacy date-times are moved into it. */
  timeZone?: ZoneFn;
  now: string;
  log?: (message: string) => void;
}

export interface OpenStoreResult {
  schemaVersion: number;
  origin: string;
  /** True when the database held no store before. */
  created: boolean;
}

export async function openStore(executor: SqlExecutor, options: OpenStoreOptions): Promise<OpenStoreResult> {
  if (executor.readOnly) throw new StorageError('read_only');
  const fk = await executor.select('SELECT * FROM pragma_foreign_keys');
  if (fk[0]?.foreign_keys !== 1) throw new StorageError('foreign_keys_off');
  const existing = await executor.select("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'schema_meta'");
  await runLadder(executor, {
    role: options.role,
    zone: options.timeZone ?? zoneOffsetMinutes,
    now: options.now,
    ...(options.log ? { log: options.log } : {}),
  });
  // Also clears a replay flag left behind by an interrupted sync.
  await executor.batch(
    [
      {
        sql:
          'INSERT INTO sync_ctl (id, applying, origin, proto) VALUES (1, 0, $1, 2) ' +
          'ON CONFLICT(id) DO UPDATE SET applying = 0, origin = excluded.origin',
        params: [options.origin],
      },
    ],
    'atomic',
  );
  return { schemaVersion: storeSchemaVersion, origin: options.origin, created: existing.length === 0 };
}
