// The rows of the tags list for a query: exact, then prefix, then inner
// matches of the normalised name, then the task's own other tags, and a
// create entry when nothing matched exactly.

export type TagRef = { readonly id: string; readonly name: string };
export type TagRow = TagRef & { readonly selected: boolean };
/** `matched`: how many leading rows match the query; the task's other tags follow them. */
export type TagRows = { readonly rows: readonly TagRow[]; readonly create: string | null; readonly matched: number };

const byName = (a: TagRef, b: TagRef) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);

export function tagRows(
  query: string,
  suggestions: readonly TagRef[],
  own: readonly TagRef[],
  normalise: (name: string) => string,
): TagRows {
  const ownIds = new Set(own.map((t) => t.id));
  const row = (t: TagRef): TagRow => ({ id: t.id, name: t.name, selected: ownIds.has(t.id) });
  const q = normalise(query);
  if (q === '') return { rows: [...suggestions].sort(byName).map(row), create: null, matched: suggestions.length };
  const exact: TagRef[] = [];
  const prefix: TagRef[] = [];
  const inner: TagRef[] = [];
  for (const tag of suggestions) {
    const name = normalise(tag.name);
    if (name === q) exact.push(tag);
    else if (name.startsWith(q)) prefix.push(tag);
    else if (name.includes(q)) inner.push(tag);
  }
  const matched = [...exact.sort(byName), ...prefix.sort(byName), ...inner.sort(byName)];
  const shown = new Set(matched.map((t) => t.id));
  const trimmed = query.trim();
  const rest = trimmed === '' ? [] : [...own].filter((t) => !shown.has(t.id)).sort(byName);
  return { rows: [...matched, ...rest].map(row), create: trimmed !== '' && exact.length === 0 ? trimmed : null, matched: matched.length };
}

export type TagPick = { readonly tagIds: readonly string[]; readonly create: string | null; readonly name: string; readonly added: boolean };

/** A picked row toggles its tag; the create entry (index past the rows) adds a new one. */
export function tagPick(rows: TagRows, index: number, ownIds: readonly string[]): TagPick | null {
  const row = rows.rows[index];
  if (row !== undefined) {
    const tagIds = row.selected ? ownIds.filter((id) => id !== row.id) : [...ownIds, row.id];
    return { tagIds, create: null, name: row.name, added: !row.selected };
  }
  if (index === rows.rows.length && rows.create !== null) return { tagIds: [...ownIds], create: rows.create, name: rows.create, added: true };
  return null;
}

/**
 * The highlight after an arrow key: the first or last row from closed, else one step, kept within the rows.
 * `first` is where Down starts: past the task's own unmatched tags to the create row when nothing matched,
 * so a new name is never traded for the removal of a tag the task already has.
 */
export function nextTagActive(active: number, count: number, open: boolean, key: 'down' | 'up' | 'home' | 'end', first = 0): number {
  if (count === 0) return -1;
  if (key === 'home') return 0;
  if (key === 'end') return count - 1;
  if (!open) return key === 'down' ? first : count - 1;
  if (active < 0) return key === 'down' ? first : 0;
  return Math.max(0, Math.min(count - 1, active + (key === 'down' ? 1 : -1)));
}

/** Where Down starts: the first matching row, else the create row, else the first row. */
export const firstTagActive = (rows: TagRows): number => (rows.matched === 0 && rows.create !== null ? rows.rows.length : 0);

/** The row Enter picks: the highlighted one, else the create row for a typed new name; null for none. */
export function tagEnterIndex(rows: TagRows, active: number): number | null {
  if (active >= 0) return active;
  return rows.create === null ? null : rows.rows.length;
}
