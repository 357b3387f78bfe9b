// The composer's view of rows during one batch: what earlier ops noted over
// what the database holds, read on demand or in one query ahead.
import type { SqlExecutor } from '../executor';
import type { SqlDialect } from '../rows/dialect';
import type { RowState } from './row-state';

// Tables read without a tombstone column.
const NO_LIFECYCLE = new Set(['task_versions', 'events']);

export type RowOverlay = Map<string, RowState>;

export async function overlayRow(
  overlay: RowOverlay,
  executor: SqlExecutor,
  table: string,
  id: string,
  columns: readonly string[] = [],
): Promise<RowState | null> {
  const noted = overlay.get(`${table}:${id}`);
  const missing = columns.filter((c) => !(noted && c in noted.values));
  if (noted && (missing.length === 0 || !noted.exists)) return noted.exists ? noted : null;
  const lifecycle = !NO_LIFECYCLE.has(table);
  const select = [...(lifecycle ? ['"deleted_at"'] : ['1 AS "_"']), ...missing.map((c) => `"${c}"`)].join(', ');
  const rows = await executor.select(`SELECT ${select} FROM ${table} WHERE id = $1`, [id]);
  const found = rows[0];
  if (!found && !noted) return null;
  const values = { ...(found ?? {}), ...(noted?.values ?? {}) };
  delete values._;
  const live = noted ? noted.live : !lifecycle || found?.deleted_at === null;
  return { exists: true, live, values };
}

export async function prefetchRows(
  overlay: RowOverlay,
  executor: SqlExecutor,
  dialect: SqlDialect,
  table: string,
  ids: Iterable<string>,
  columns: readonly string[] = [],
): Promise<void> {
  const wanted = [...new Set(ids)].filter((id) => !overlay.has(`${table}:${id}`));
  if (wanted.length === 0 || NO_LIFECYCLE.has(table)) return;
  const picked = columns.filter((col) => col !== 'deleted_at' && col !== 'id');
  const rows = await executor.select(
    `SELECT ${['id', 'deleted_at', ...picked].map((col) => `"${col}"`).join(', ')} FROM ${table} WHERE id IN (${dialect.jsonTextValues('$1')})`,
    [JSON.stringify(wanted)],
  );
  const found = new Map(rows.map((r) => [String(r.id), r]));
  for (const id of wanted) {
    const hit = found.get(id);
    const deletedAt = hit?.deleted_at ?? null;
    const values: Record<string, unknown> = { deleted_at: deletedAt };
    for (const col of picked) values[col] = hit?.[col];
    overlay.set(`${table}:${id}`, hit
      ? { exists: true, live: deletedAt === null, values }
      : { exists: false, live: false, values: {} });
  }
}

export function noteRow(overlay: RowOverlay, table: string, id: string, state: Partial<RowState>): void {
  const key = `${table}:${id}`;
  const old = overlay.get(key);
  overlay.set(key, {
    exists: state.exists ?? old?.exists ?? true,
    live: state.live ?? old?.live ?? true,
    values: { ...(old?.values ?? {}), ...(state.values ?? {}) },
  });
}
