// Where a task tree's keys move the active row, and each row's place in its set.
import type { NavVerb } from '../../ui/interaction/nav-keys';

export type NavRow = { readonly id: string; readonly depth: number; readonly parentId: string | null; readonly expanded: boolean; readonly hasChildren: boolean };

export type TreeStep =
  | { readonly kind: 'focus'; readonly id: string }
  | { readonly kind: 'expand'; readonly id: string; readonly expanded: boolean }
  | { readonly kind: 'none' };

const NONE: TreeStep = { kind: 'none' };

/** What an arrow, Home or End does from the active row. */
export function treeStep(rows: readonly NavRow[], activeId: string | null, verb: NavVerb): TreeStep {
  if (rows.length === 0) return NONE;
  const at = rows.findIndex((r) => r.id === activeId);
  const focus = (i: number): TreeStep => (rows[i] ? { kind: 'focus', id: rows[i].id } : NONE);
  if (at < 0) return focus(0);
  const row = rows[at];
  switch (verb) {
    case 'down': return focus(Math.min(at + 1, rows.length - 1));
    case 'up': return focus(Math.max(at - 1, 0));
    case 'home': return focus(0);
    case 'end': return focus(rows.length - 1);
    case 'next':
      if (!row.hasChildren) return NONE;
      if (!row.expanded) return { kind: 'expand', id: row.id, expanded: true };
      return rows[at + 1]?.parentId === row.id ? focus(at + 1) : NONE;
    case 'prev':
      if (row.hasChildren && row.expanded) return { kind: 'expand', id: row.id, expanded: false };
      return row.parentId === null ? NONE : focus(rows.findIndex((r) => r.id === row.parentId));
    default: return NONE;
  }
}

export type SetPosition = { readonly level: number; readonly pos: number; readonly size: number };

/** Level, position and size in the set of siblings, for every row. */
export function setPositions(rows: readonly NavRow[]): Map<string, SetPosition> {
  const sizes = new Map<string | null, number>();
  const out = new Map<string, SetPosition>();
  for (const r of rows) {
    const pos = (sizes.get(r.parentId) ?? 0) + 1;
    sizes.set(r.parentId, pos);
    out.set(r.id, { level: r.depth + 1, pos, size: 0 });
  }
  for (const r of rows) {
    const p = out.get(r.id);
    if (p) out.set(r.id, { ...p, size: sizes.get(r.parentId) ?? p.pos });
  }
  return out;
}

/**
 * The row to make active when the active one is no longer shown: a collapsed
 * ancestor that hides it; else, for a row that left the tree (completed,
 * deleted, moved), its neighbour in the rows shown before (the next one still
 * shown, else the one above), so the person stays where they were; else its
 * nearest ancestor still shown, else the first row; null without rows.
 */
export function survivorOf(
  rows: readonly NavRow[], activeId: string | null, parentOf: (id: string) => string | null, before: readonly NavRow[] = [],
): string | null {
  if (rows.length === 0) return null;
  const shown = new Map(rows.map((r) => [r.id, r]));
  if (activeId !== null && shown.has(activeId)) return activeId;
  const ancestors: string[] = [];
  const seen = new Set<string>();
  for (let id = activeId === null ? null : parentOf(activeId); id !== null && !seen.has(id); id = parentOf(id)) {
    if (shown.has(id)) ancestors.push(id);
    seen.add(id);
  }
  const folded = ancestors.find((id) => shown.get(id)?.expanded === false);
  if (folded !== undefined) return folded;
  return neighbourOf(before, activeId, shown) ?? ancestors[0] ?? rows[0].id;
}

function neighbourOf(before: readonly NavRow[], id: string | null, shown: ReadonlyMap<string, NavRow>): string | null {
  const at = id === null ? -1 : before.findIndex((r) => r.id === id);
  if (at < 0) return null;
  const after = before.slice(at + 1).find((r) => shown.has(r.id));
  return after?.id ?? before.slice(0, at).reverse().find((r) => shown.has(r.id))?.id ?? null;
}

/** The row that takes focus after `id` and its subtree go: the next row after it, else the one before. */
export function focusAfterRemoval(rows: readonly NavRow[], id: string): string | null {
  const at = rows.findIndex((r) => r.id === id);
  if (at < 0) return null;
  let end = at + 1;
  while (end < rows.length && rows[end].depth > rows[at].depth) end += 1;
  return rows[end]?.id ?? rows[at - 1]?.id ?? null;
}
