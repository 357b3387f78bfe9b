// Plain-text matching and picking rules of the combobox.

export type ComboItem = {
  readonly id: string;
  /** A message key, or the user's text in `text`. */
  readonly label?: string;
  readonly text?: string;
  readonly selected?: boolean;
  readonly disabled?: boolean;
  readonly required?: boolean;
  readonly dot?: string;
  readonly meta?: string;
  readonly metaTip?: string;
};

export type ComboChip = { readonly id: string; readonly label?: string; readonly text?: string; readonly dot?: string; readonly removable?: boolean };

const fold = (s: string) => s.normalize('NFKC').toLocaleLowerCase();

/** Items whose shown text contains the query as plain text; never a pattern. */
export function matchItems<T extends ComboItem>(items: readonly T[], query: string, shown: (item: T) => string): T[] {
  const q = fold(query.trim());
  if (q === '') return [...items];
  return items.filter((item) => fold(shown(item)).includes(q));
}

export type ComboPick =
  | { readonly kind: 'none' }
  | { readonly kind: 'add'; readonly item: ComboItem }
  | { readonly kind: 'remove'; readonly item: ComboItem }
  | { readonly kind: 'create'; readonly text: string };

/** What picking an entry does: `item` null is the create option. */
export function comboPick(item: ComboItem | null, query: string): ComboPick {
  if (item === null) {
    const text = query.trim();
    return text === '' ? { kind: 'none' } : { kind: 'create', text };
  }
  if (item.disabled || item.required) return { kind: 'none' };
  return item.selected ? { kind: 'remove', item } : { kind: 'add', item };
}
