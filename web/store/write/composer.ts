// The composer of one apply call: statements, the overlay of rows written earlier
// in the call, order counters and the scope of what the call touched.
import type { BindValue, SqlExecutor, Statement } from '../executor';
import type { SqlDialect } from '../rows/dialect';
import { noteRow, overlayRow, prefetchRows, type RowOverlay } from './row-overlay';
import type { RowState } from './row-state';
export type { RowState } from './row-state';

export interface ApplyContext {
  /** The time of the write (ISO instant). */
  now: string;
  /** Written into deleted_at by tombstones; defaults to now. */
  stamp?: string;
  /** Who writes; rows take their origin from the store itself. */
  origin: string;
  /** Writes that must not clear sample flags. */
  system?: boolean;
}

export interface ComposedStatement extends Statement {
  /** Raised instead of a guard mismatch on this statement; a maker spares thousands of updates an unused error each. */
  onMiss?: Error | (() => Error);
  /** A collector: the SELECTed ids are the rows a following statement tombstones. */
  collect?: string;
}

export interface Scope {
  entities: Set<string>;
  listIds: Set<string>;
  taskIds: Set<string>;
  projectIds: Set<string>;
  /** Set once a reorder ran: the tasks whose links it rewrote (every other link write names its task in taskIds). */
  linkTaskIds?: Set<string>;
}

/** Numbers parameters in the order values are added. */
export interface Params {
  (value: BindValue): string;
  readonly values: BindValue[];
}

export function params(): Params {
  const values: BindValue[] = [];
  const add = ((value: BindValue) => {
    values.push(value);
    return `$${values.length}`;
  }) as Params;
  Object.defineProperty(add, 'values', { value: values });
  return add;
}

export const ORIGIN_SELECT = '(SELECT origin FROM sync_ctl WHERE id = 1)';

export interface WriteComposer {
  readonly executor: SqlExecutor;
  readonly dialect: SqlDialect;
  readonly context: ApplyContext;
  readonly now: string;
  readonly stamp: string;
  readonly statements: ComposedStatement[];
  readonly scope: Scope;
  add(sql: string, p?: Params, extra?: Omit<ComposedStatement, 'sql' | 'params'>): void;
  /** The stamp clause: never backwards, and distinct within one millisecond. */
  stampClause(p: Params): string;
  row(table: string, id: string, columns?: readonly string[]): Promise<RowState | null>;
  exists(table: string, id: string): Promise<boolean>;
  /** Reads whether each of the ids exists (and is live), with these columns, in one query, so later checks of them need none. */
  prefetch(table: string, ids: Iterable<string>, columns?: readonly string[]): Promise<void>;
  live(table: string, id: string): Promise<boolean>;
  note(table: string, id: string, state: Partial<RowState>): void;
  nextOrder(key: string, seed: () => Promise<number>): Promise<number>;
}

export function createComposer(executor: SqlExecutor, dialect: SqlDialect, context: ApplyContext): WriteComposer {
  const overlay: RowOverlay = new Map();
  const counters = new Map<string, number>();
  const statements: ComposedStatement[] = [];
  // Thousands of ops repeat a handful of statement texts; keep one copy of each.
  const texts = new Map<string, string>();
  const scope: Scope = { entities: new Set(), listIds: new Set(), taskIds: new Set(), projectIds: new Set() };
  const row = (table: string, id: string, columns: readonly string[] = []) => overlayRow(overlay, executor, table, id, columns);

  return {
    executor,
    dialect,
    context,
    now: context.now,
    stamp: context.stamp ?? context.now,
    statements,
    scope,
    add(sql, p, extra) {
      let text = texts.get(sql);
      if (text === undefined) texts.set(sql, (text = sql));
      statements.push({ sql: text, params: p ? [...p.values] : [], ...extra });
    },
    stampClause(p) {
      return `updated_at = ${dialect.nextUpdatedAt(p(context.now), 'updated_at')}, row_origin = ${ORIGIN_SELECT}`;
    },
    row,
    async exists(table, id) {
      return (await row(table, id)) !== null;
    },
    prefetch: (table, ids, columns) => prefetchRows(overlay, executor, dialect, table, ids, columns),
    async live(table, id) {
      return (await row(table, id))?.live ?? false;
    },
    note: (table, id, state) => noteRow(overlay, table, id, state),
    async nextOrder(key, seed) {
      const next = counters.has(key) ? (counters.get(key) as number) : await seed();
      counters.set(key, next + 1);
      return next;
    },
  };
}

/** A number read from the first row of a count query. */
export async function countOf(executor: SqlExecutor, sql: string, values: BindValue[] = []): Promise<number> {
  const rows = await executor.select(sql, values);
  const n = rows[0]?.n;
  return typeof n === 'number' ? n : 0;
}
