// Task rows in outline order: each root followed by its live descendants
// depth first, siblings by their order, creation time and id.
import type { ColumnRows, Row } from '../executor';
import { columnAt } from './context';

export const MAX_DEPTH = 256;
export const SIBLING_ORDER = '"order", created_at, id';

function bySibling(a: Row, b: Row): number {
  const ao = Number(a.order);
  const bo = Number(b.order);
  if (ao !== bo) return ao - bo;
  const ac = String(a.created_at);
  const bc = String(b.created_at);
  if (ac !== bc) return ac < bc ? -1 : 1;
  return String(a.id) < String(b.id) ? -1 : String(a.id) > String(b.id) ? 1 : 0;
}

export const indexById = <R extends Row>(rows: readonly R[]) => new Map(rows.map((r) => [String(r.id), r]));

export function childrenOf<R extends Row>(live: readonly R[]): Map<string, R[]> {
  const children = new Map<string, R[]>();
  for (const r of live) {
    if (r.parent_id === null) continue;
    const list = children.get(String(r.parent_id)) ?? [];
    list.push(r);
    children.set(String(r.parent_id), list);
  }
  for (const list of children.values()) list.sort(bySibling);
  return children;
}

/** Each root followed by its live descendants depth first, children by sibling order. */
export function outline<R extends Row>(roots: readonly R[], children: Map<string, R[]>, seen: Set<string>): R[] {
  const out: R[] = [];
  const visit = (row: R, depth: number) => {
    if (seen.has(String(row.id))) return;
    seen.add(String(row.id));
    out.push(row);
    if (depth >= MAX_DEPTH) return;
    for (const child of children.get(String(row.id)) ?? []) visit(child, depth + 1);
  };
  for (const root of roots) visit(root, 0);
  return out;
}

/** The root rows of each list, lists in the order the rows name them. */
export function rootsByList<R extends Row>(roots: ColumnRows, byId: ReadonlyMap<string, R>): R[][] {
  const out: R[][] = [];
  const [listAt, idAt] = [columnAt(roots, 'list_id'), columnAt(roots, 'id')];
  let listId: unknown = undefined;
  for (const r of roots.rows) {
    if (r[listAt] !== listId) {
      listId = r[listAt];
      out.push([]);
    }
    const root = byId.get(String(r[idAt]));
    if (root !== undefined) out[out.length - 1].push(root);
  }
  return out;
}
