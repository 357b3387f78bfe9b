// The shortcuts reference's groups, filtered by the reference's search field.
import { EXTRA_ROWS, type Binding, type ShortcutTable } from './shortcut-table';

export const REFERENCE_GROUP_ORDER = ['keys.g.global', 'keys.g.nav', 'keys.g.tasks', 'keys.g.editor'] as const;

export type ReferenceRow = { readonly id: string; readonly label: string; readonly keys: readonly string[] };
export type ReferenceGroup = { readonly title: string; readonly rows: readonly ReferenceRow[] };

const shownLabel = new Map(EXTRA_ROWS.map((r) => [r.label, r.shownAs] as const));

/** The label key a reference row shows: its own, or the one given for a "row." entry. */
export const referenceLabel = (b: Binding): string => b.label ?? shownLabel.get(b.id) ?? b.id;

export function shortcutGroups(
  table: ShortcutTable,
  query: string,
  translate: (key: string) => string,
): ReferenceGroup[] {
  const q = query.trim().toLowerCase();
  const keep = (b: Binding) =>
    q === '' || translate(referenceLabel(b)).toLowerCase().includes(q) || b.keys.some((k) => k.toLowerCase().includes(q));
  return REFERENCE_GROUP_ORDER.map((title) => ({
    title,
    rows: table.bindings.filter((b) => b.group === title && keep(b))
      .map((b) => ({ id: b.id, label: referenceLabel(b), keys: b.keys })),
  })).filter((g) => g.rows.length > 0);
}
