// The store's only way to a database: SQL through the host's "nivora-db" plugin,
// with bind values converted, answers checked and plugin errors mapped.
import {
  ConflictError,
  ConstraintError,
  DomainError,
  DuplicateError,
  GuardMismatchError,
  StorageError,
  UnsupportedError,
} from '../core/errors';
import { base64ToBytes, bytesToBase64 } from './base64';

export type BindValue = null | undefined | boolean | number | string | bigint | Uint8Array;
export type Row = Record<string, unknown>;

export type Expect = { rowsAffected: number } | { minRowsAffected: number };

export interface Statement {
  sql: string;
  params?: readonly BindValue[];
  group?: number;
  expect?: Expect;
}

export type BatchMode = 'atomic' | 'resilient';

export interface StatementResult {
  rowsAffected: number;
  lastInsertId?: number;
  rows?: Row[];
}

export interface FailedGroup {
  group: number;
  error: string;
}

export interface BatchResult {
  results: StatementResult[];
  failedGroups: FailedGroup[];
}

/** Rows as value arrays beside their column names, in the statement's column order. */
export interface ColumnRows {
  columns: string[];
  rows: unknown[][];
}

export interface SqlExecutor {
  readonly dialect: 'sqlite';
  readonly readOnly: boolean;
  execute(sql: string, params?: readonly BindValue[]): Promise<StatementResult>;
  select(sql: string, params?: readonly BindValue[]): Promise<Row[]>;
  /** The rows of `select` as value arrays: for whole-table reads, much less text to move and parse. */
  selectColumns?(sql: string, params?: readonly BindValue[]): Promise<ColumnRows>;
  batch(statements: readonly Statement[], mode?: BatchMode): Promise<BatchResult>;
  close(): Promise<void>;
}

/** The platform's IPC call: resolves with the command's result, rejects with its error. */
export type Invoke = (command: string, args: Record<string, unknown>) => Promise<unknown>;

/** The host keeps one IPC message under 4 MiB; the 1 KiB margin covers the envelope. */
export const BATCH_PART_MAX_BYTES = 4 * 1024 * 1024 - 1024;

/** The 1.x version's application identifier, shared with the plugin's own guard. */
export const LEGACY_APP_ID = 'com.nivora.tasks';

/** The database file of a data source. */
export function dataSourceFileName(sourceId: string): string {
  return sourceId === 'local' ? 'nivora.db' : `nivora-src-${sourceId}.db`;
}

const LEGACY_SUFFIX = /\.(db|sqlite|sqlite3)$/i;

/** True when a path belongs to the 1.x version's data, which is never opened. */
export function isLegacyPath(path: string): boolean {
  const segments = path.replace(/\\/g, '/').split('/').filter((s) => s !== '');
  const appId = LEGACY_APP_ID.toLowerCase();
  if (segments.some((s) => s.toLowerCase() === appId)) return true;
  if (segments.length !== 1) return false;
  const stem = (segments[0] as string).replace(LEGACY_SUFFIX, '');
  return stem === 'nivora' || (stem.startsWith('nivora-') && !stem.slice('nivora-'.length).startsWith('src-'));
}

function isPathTarget(target: string): boolean {
  return /[/\\:]/.test(target);
}

type WireValue = null | number | string | { bigint: string } | { base64: string };

function toWire(value: BindValue): WireValue {
  if (value === null || value === undefined) return null;
  switch (typeof value) {
    case 'boolean':
      return value ? 1 : 0;
    case 'number':
    case 'string':
      return value;
    case 'bigint':
      return { bigint: value.toString() };
    default:
      if (value instanceof Uint8Array) return { base64: bytesToBase64(value) };
  }
  const kind = Object.prototype.toString.call(value).slice(8, -1);
  throw new TypeError(`hostSqlExecutor cannot bind a value of type ${kind}`);
}

function wireParams(params: readonly BindValue[] | undefined): WireValue[] {
  return (params ?? []).map(toWire);
}

function invalid(message: string): DomainError {
  return new DomainError('internal', `nivora-db returned ${message}`);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// A column value that is an object is a BLOB: {"base64": text}.
function readColumn(v: unknown): unknown {
  if (!isObject(v)) return v;
  const bytes = typeof v.base64 === 'string' ? base64ToBytes(v.base64) : null;
  if (!bytes) throw invalid('an invalid BLOB');
  return bytes;
}

// The reply's own row objects become the rows, BLOBs decoded in place: no
// copy of every row, which on a whole-store read is most of the garbage.
function readRow(value: unknown): Row {
  if (!isObject(value)) throw invalid('an invalid row');
  for (const key in value) if (isObject(value[key])) value[key] = readColumn(value[key]);
  return value as Row;
}

function readRows(value: unknown): Row[] {
  if (!Array.isArray(value)) throw invalid('an invalid row list');
  return value.map(readRow);
}

function readColumnRows(value: unknown): ColumnRows {
  if (!isObject(value) || !Array.isArray(value.columns) || !Array.isArray(value.rows)) throw invalid('an invalid row table');
  const columns = value.columns as unknown[];
  if (!columns.every((c) => typeof c === 'string')) throw invalid('an invalid column list');
  for (const row of value.rows as unknown[]) {
    if (!Array.isArray(row) || row.length !== columns.length) throw invalid('an invalid row');
    for (let i = 0; i < row.length; i += 1) if (isObject(row[i])) row[i] = readColumn(row[i]);
  }
  return { columns: columns as string[], rows: value.rows as unknown[][] };
}

function readStatementResult(value: unknown): StatementResult {
  if (!isObject(value) || typeof value.rowsAffected !== 'number') throw invalid('an invalid statement result');
  const result: StatementResult = { rowsAffected: value.rowsAffected };
  if (typeof value.lastInsertId === 'number') result.lastInsertId = value.lastInsertId;
  if (value.rows !== undefined) result.rows = readRows(value.rows);
  return result;
}

function readBatchResult(value: unknown): BatchResult {
  if (!isObject(value) || !Array.isArray(value.results) || !Array.isArray(value.failedGroups)) {
    throw invalid('an invalid batch result');
  }
  const failedGroups = value.failedGroups.map((g: unknown): FailedGroup => {
    if (!isObject(g) || typeof g.group !== 'number' || typeof g.error !== 'string') {
      throw invalid('an invalid failed group');
    }
    return { group: g.group, error: g.error };
  });
  return { results: value.results.map(readStatementResult), failedGroups };
}

interface PluginError {
  code: string;
  message: string;
  statementIndex?: number;
  sqliteCode?: number;
}

const STORAGE_CODES: Record<string, string> = {
  disk_full: 'disk_full',
  locked: 'locked',
  corrupt: 'corrupt',
  read_only: 'read_only',
  io_error: 'io',
  unavailable: 'unavailable',
};

/** The value bound to an INSERT's column, or its literal, read from the statement. */
function insertedValue(statement: Statement, column: string): string | null {
  const m = /^\s*INSERT\s+(?:OR\s+\w+\s+)?INTO\s+"?(\w+)"?\s*\(([^)]*)\)\s*VALUES\s*\(([^)]*)\)/i.exec(statement.sql);
  if (!m) return null;
  const columns = (m[2] as string).split(',').map((c) => c.trim().replace(/^"|"$/g, ''));
  const values = (m[3] as string).split(',').map((v) => v.trim());
  const at = columns.indexOf(column);
  const expr = at < 0 ? undefined : values[at];
  if (expr === undefined) return null;
  const param = /^\$(\d+)$/.exec(expr);
  if (param) {
    const bound = statement.params?.[Number(param[1]) - 1];
    return bound === null || bound === undefined ? null : String(bound);
  }
  return expr.replace(/^'|'$/g, '');
}

function constraintError(error: PluginError, statement: Statement | undefined): DomainError {
  const code = error.sqliteCode;
  if (code === 1555 || code === 2067) {
    const tail = error.message.split('constraint failed: ')[1] ?? '';
    const targets = tail.split(',').map((t) => t.trim());
    const pair = [...targets].sort().join(',');
    if (code === 2067 && pair === 'task_dependencies.predecessor_id,task_dependencies.successor_id') {
      return new DuplicateError();
    }
    if (code === 1555 && targets.length === 1 && statement) {
      const [table, column] = (targets[0] as string).split('.');
      const value = table && column ? insertedValue(statement, column) : null;
      if (table && value !== null) return new ConflictError(table, value);
    }
    return new ConstraintError('unique', error.message);
  }
  if (code === 787) return new ConstraintError('foreign_key', error.message);
  if (code === 275) return new ConstraintError('check', error.message);
  if (code === 1299) return new ConstraintError('not_null', error.message);
  return new ConstraintError('constraint', error.message);
}

function withCause<E extends DomainError>(error: E, cause: unknown): E {
  Object.defineProperty(error, 'cause', { value: cause, writable: true, configurable: true });
  return error;
}

/** Turns a rejected plugin call into the store's error; `statements` are the call's. */
export function mapPluginError(raw: unknown, statements: readonly Statement[]): Error {
  if (raw instanceof Error) return raw;
  if (!isObject(raw) || typeof raw.code !== 'string' || typeof raw.message !== 'string') {
    const text = typeof raw === 'string' ? raw : 'nivora-db call failed';
    return new DomainError('internal', text, { cause: raw });
  }
  const error = raw as unknown as PluginError;
  const storage = STORAGE_CODES[error.code];
  if (storage) return new StorageError(storage, raw);
  if (error.code === 'guard_mismatch') {
    return withCause(new GuardMismatchError(error.statementIndex ?? -1), raw);
  }
  if (error.code === 'unsupported') return withCause(new UnsupportedError(error.message), raw);
  if (error.code === 'constraint') {
    const statement =
      error.statementIndex !== undefined ? statements[error.statementIndex] : statements.length === 1 ? statements[0] : undefined;
    return withCause(constraintError(error, statement), raw);
  }
  return new DomainError(error.code, error.message, { cause: raw });
}

const utf8 = new TextEncoder();

function jsonBytes(value: unknown): number {
  return utf8.encode(JSON.stringify(value)).length;
}

interface WireStatement {
  sql: string;
  params: WireValue[];
  group?: number;
  expect?: Expect;
}

function toWireStatement(s: Statement): WireStatement {
  const wire: WireStatement = { sql: s.sql, params: wireParams(s.params) };
  if (s.group !== undefined) wire.group = s.group;
  if (s.expect !== undefined) wire.expect = s.expect;
  return wire;
}

/** Splits statements into parts that each stay under the IPC size limit. */
export function splitBatch<T>(statements: readonly T[], maxBytes = BATCH_PART_MAX_BYTES): T[][] {
  // The array's JSON is each statement's and a separator each, plus the brackets: one part holds it all when that fits.
  if (statements.length > 0 && jsonBytes(statements) - 1 <= maxBytes) return [[...statements]];
  const parts: T[][] = [];
  let part: T[] = [];
  let size = 0;
  for (const s of statements) {
    const bytes = jsonBytes(s) + 1;
    if (part.length > 0 && size + bytes > maxBytes) {
      parts.push(part);
      part = [];
      size = 0;
    }
    part.push(s);
    size += bytes;
  }
  if (part.length > 0) parts.push(part);
  return parts;
}

export interface HostExecutorOptions {
  invoke: Invoke;
  readOnly?: boolean;
}

/** An executor over the plugin; `target` is a file name in the data root or a path. */
export function hostSqlExecutor(target: string, options: HostExecutorOptions): Required<SqlExecutor> {
  const readOnly = options.readOnly ?? false;
  const isPath = isPathTarget(target);
  if (isPath && isLegacyPath(target)) {
    throw new DomainError('outside_scope', `PD-969: ${target} belongs to Nivora 1.x and is never opened or written`);
  }
  const call = async (command: string, args: Record<string, unknown>, statements: readonly Statement[]): Promise<unknown> => {
    try {
      return await options.invoke(`plugin:nivora-db|${command}`, args);
    } catch (e) {
      throw mapPluginError(e, statements);
    }
  };
  const opened = call('open', { [isPath ? 'path' : 'name']: target, readOnly }, []).then((answer) => {
    if (!isObject(answer) || typeof answer.db !== 'string') throw invalid('an invalid db');
    return answer.db;
  });
  // A failed open must not surface as an unhandled rejection before the first call.
  opened.catch(() => undefined);
  let closed = false;
  const handle = async (): Promise<string> => {
    if (closed) throw new StorageError('unavailable');
    return opened;
  };

  const runParts = async (db: string, wire: WireStatement[], statements: readonly Statement[], mode: BatchMode): Promise<unknown> => {
    const parts = splitBatch(wire);
    if (parts.length === 1) return call('batch', { db, mode, statements: wire }, statements);
    const ticket = await call('batch_begin', { db, mode }, []);
    if (!isObject(ticket) || typeof ticket.batchId !== 'string') throw invalid('an invalid batch ticket');
    for (const part of parts) await call('batch_part', { batchId: ticket.batchId, statements: part }, statements);
    return call('batch_commit', { batchId: ticket.batchId }, statements);
  };

  return {
    dialect: 'sqlite',
    readOnly,
    async execute(sql, params) {
      const wire = wireParams(params);
      const db = await handle();
      return readStatementResult(await call('execute', { db, sql, params: wire }, [{ sql, params }]));
    },
    async select(sql, params) {
      const wire = wireParams(params);
      const db = await handle();
      return readRows(await call('select', { db, sql, params: wire }, [{ sql, params }]));
    },
    async selectColumns(sql, params) {
      const wire = wireParams(params);
      const db = await handle();
      return readColumnRows(await call('select', { db, sql, params: wire, shape: 'columns' }, [{ sql, params }]));
    },
    async batch(statements, mode = 'atomic') {
      const wire = statements.map(toWireStatement);
      if (wire.length === 0) return { results: [], failedGroups: [] };
      const db = await handle();
      return readBatchResult(await runParts(db, wire, statements, mode));
    },
    async close() {
      if (closed) return;
      closed = true;
      let db: string;
      try {
        db = await opened;
      } catch {
        return;
      }
      await call('close', { db }, []);
    },
  };
}
