// What a key does in the timeline's label tree and on a focused bar: pure,
// so the tree's moves, folds and Alt+arrow moves test as tables.
import type { TimelineRow } from '../models/timeline-model';

export type TreeAction =
  | { readonly kind: 'focus'; readonly index: number }
  | { readonly kind: 'toggle'; readonly id: string }
  | { readonly kind: 'open'; readonly id: string }
  | { readonly kind: 'unlock' }
  | { readonly kind: 'shape'; readonly id: string }
  | { readonly kind: 'none' };

const levelOf = (row: TimelineRow): number => (row.kind === 'project' ? 0 : row.level);
const foldable = (row: TimelineRow): row is Extract<TimelineRow, { kind: 'project' | 'list' }> => row.kind === 'project' || row.kind === 'list';

/** The row above with a lower level: where the previous arrow goes from a row that cannot fold. */
function parentIndex(rows: readonly TimelineRow[], index: number): number {
  const level = levelOf(rows[index]);
  for (let i = index - 1; i >= 0; i -= 1) if (levelOf(rows[i]) < level) return i;
  return index;
}

export function treeKey(rows: readonly TimelineRow[], index: number, key: string, dir: 'ltr' | 'rtl'): TreeAction {
  const row = rows[index];
  if (row === undefined) return { kind: 'none' };
  const next = dir === 'rtl' ? 'ArrowLeft' : 'ArrowRight';
  const prev = dir === 'rtl' ? 'ArrowRight' : 'ArrowLeft';
  const focus = (i: number): TreeAction => ({ kind: 'focus', index: Math.max(0, Math.min(rows.length - 1, i)) });
  switch (key) {
    case 'ArrowDown': return focus(index + 1);
    case 'ArrowUp': return focus(index - 1);
    case 'Home': return focus(0);
    case 'End': return focus(rows.length - 1);
    case 'Enter':
      if (row.kind === 'task') return { kind: 'open', id: row.id };
      return row.kind === 'locked' ? { kind: 'unlock' } : { kind: 'toggle', id: row.id };
    case next:
      if (row.kind === 'task') return { kind: 'shape', id: row.id };
      if (foldable(row)) return row.collapsed ? { kind: 'toggle', id: row.id } : focus(index + 1);
      return { kind: 'none' };
    case prev:
      if (foldable(row) && !row.collapsed) return { kind: 'toggle', id: row.id };
      return focus(parentIndex(rows, index));
    default:
      return { kind: 'none' };
  }
}

/** Days a key moves a focused bar: Alt with the next arrow one later, the previous one earlier. */
export function shapeKeyDays(e: { readonly key: string; readonly altKey: boolean }, dir: 'ltr' | 'rtl'): number | null {
  if (!e.altKey || (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight')) return null;
  const later = dir === 'rtl' ? 'ArrowLeft' : 'ArrowRight';
  return e.key === later ? 1 : -1;
}
