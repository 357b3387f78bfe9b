// What every repository shares: the executor, the clock, ids, reading with the
// invalid-row log, and writing through the apply pipeline.
import type { IdGenerator } from '../../core/ids';
import type { BindValue, ColumnRows, Row, SqlExecutor } from '../executor';
import type { SqlDialect } from '../rows/dialect';
import type { ReadOutcome, InvalidRowLog } from '../rows/row-reader';
import { applyOps, type ApplyOutcome } from '../write/apply';
import type { ApplyContext } from '../write/composer';
import type { WriteOp } from '../write/ops';

export interface RepositoryOptions {
  ids: IdGenerator;
  /** The current time. */
  clock: () => Date;
  origin: string;
}

export interface RepoContext {
  executor: SqlExecutor;
  dialect: SqlDialect;
  ids: IdGenerator;
  log: InvalidRowLog;
  now(): string;
  read<T>(outcome: ReadOutcome<T>): T | null;
  readAll<T>(outcomes: readonly ReadOutcome<T>[]): T[];
  select(sql: string, params?: readonly BindValue[]): Promise<Row[]>;
  /** The rows as value arrays; for bulk reads. */
  selectColumns(sql: string, params?: readonly BindValue[]): Promise<ColumnRows>;
  apply(ops: readonly WriteOp[], context: ApplyContext): Promise<ApplyOutcome>;
  /** The repositories' own writes: origin "command" at the given time or now. */
  command(ops: readonly WriteOp[], now?: string): Promise<ApplyOutcome>;
}

export function createRepoContext(
  executor: SqlExecutor,
  dialect: SqlDialect,
  options: RepositoryOptions,
  log: InvalidRowLog,
): RepoContext {
  const now = () => options.clock().toISOString();
  const read = <T>(outcome: ReadOutcome<T>): T | null => {
    if (outcome.ok) {
      if (outcome.salvaged) log.record(outcome.salvaged);
      return outcome.value;
    }
    log.record({ table: outcome.table, id: outcome.id ?? '?', issues: outcome.issues });
    return null;
  };
  return {
    executor,
    dialect,
    ids: options.ids,
    log,
    now,
    read,
    readAll: <T>(outcomes: readonly ReadOutcome<T>[]) => outcomes.map(read).filter((v): v is T => v !== null),
    select: (sql, params) => executor.select(sql, params),
    selectColumns: (sql, params) => (executor.selectColumns ? executor.selectColumns(sql, params) : columnsOf(executor.select(sql, params))),
    apply: (ops, context) => applyOps(executor, dialect, ops, context),
    command: (ops, at) => applyOps(executor, dialect, ops, { now: at ?? now(), origin: 'command' }),
  };
}

/** Where `name` sits in the value arrays (the later of two alike, as in a row object); read by name, as an executor of row objects gives the columns in its own order. */
export function columnAt(table: ColumnRows, name: string): number {
  return table.columns.lastIndexOf(name);
}

/** The value of one column in every row. */
export function columnValues(table: ColumnRows, name: string): unknown[] {
  const at = columnAt(table, name);
  return table.rows.map((row) => row[at]);
}

// An executor without value arrays: the same rows, turned.
async function columnsOf(selected: Promise<Row[]>): Promise<ColumnRows> {
  const rows = await selected;
  const columns = rows.length > 0 ? Object.keys(rows[0] as Row) : [];
  return { columns, rows: rows.map((row) => columns.map((c) => row[c])) };
}

/** "$1, $2, …" for a list of values, starting after `offset` earlier parameters. */
export function placeholders(count: number, offset = 0): string {
  return Array.from({ length: count }, (_, i) => `$${i + offset + 1}`).join(', ');
}

/** Runs `fn` over slices of at most `size` ids and joins the answers. */
export async function inChunks<T>(ids: readonly string[], size: number, fn: (slice: string[]) => Promise<T[]>): Promise<T[]> {
  const out: T[] = [];
  for (let i = 0; i < ids.length; i += size) out.push(...(await fn(ids.slice(i, i + size))));
  return out;
}

/** Records grouped by their task, each group in the order given. */
export function groupByTask<T extends { taskId: string }>(records: readonly T[]): Map<string, T[]> {
  const out = new Map<string, T[]>();
  for (const r of records) {
    const group = out.get(r.taskId);
    if (group) group.push(r);
    else out.set(r.taskId, [r]);
  }
  return out;
}

/** Ids bound in one query when rows of many tasks are read at once. */
export const TASK_SLICE = 500;

export function invalidAfterWrite(entity: string, id: string): Error {
  return new Error(`${entity} ${id} is invalid after write`);
}

export interface Removal {
  stamp: string;
  ids: Record<string, string[]>;
}
