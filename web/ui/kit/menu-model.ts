// Menu entries and how they group: separators, headers, items and radio groups.
import type { ReactNode } from 'react';

export type MenuItem = {
  /** A message key, or the user's own text with `user`. */
  readonly label: string;
  readonly user?: boolean;
  readonly icon?: string;
  readonly dot?: string;
  readonly checked?: boolean;
  readonly radio?: boolean;
  readonly hint?: ReactNode;
  readonly singleKey?: boolean;
  readonly describeHint?: boolean;
  readonly disabled?: boolean;
  readonly reason?: string;
  readonly danger?: boolean;
  readonly active?: boolean;
  readonly sub?: boolean;
  readonly act?: string;
  readonly arg?: string;
};

export type MenuEntry = '-' | { readonly sep: true } | { readonly header: ReactNode } | MenuItem;

export type IndexedItem = { readonly item: MenuItem; readonly index: number };

export type MenuBlock =
  | { readonly kind: 'sep'; readonly key: number }
  | { readonly kind: 'header'; readonly key: number; readonly header: ReactNode }
  | { readonly kind: 'item'; readonly key: number; readonly entry: IndexedItem }
  | { readonly kind: 'group'; readonly key: number; readonly header: ReactNode; readonly items: readonly IndexedItem[] };

export const isSeparator = (e: MenuEntry): e is '-' | { readonly sep: true } => e === '-' || (typeof e === 'object' && 'sep' in e);
export const isHeader = (e: MenuEntry): e is { readonly header: ReactNode } => typeof e === 'object' && 'header' in e;
export const isItem = (e: MenuEntry): e is MenuItem => !isSeparator(e) && !isHeader(e);

const isRadioItem = (e: MenuEntry | undefined): e is MenuItem =>
  e !== undefined && isItem(e) && e.radio === true && e.checked !== undefined;

/** The entries as rendered blocks; `index` is the item's place among the entries. */
export function menuBlocks(entries: readonly MenuEntry[]): MenuBlock[] {
  const blocks: MenuBlock[] = [];
  for (let i = 0; i < entries.length; i++) {
    const e = entries[i] as MenuEntry;
    if (isSeparator(e)) blocks.push({ kind: 'sep', key: i });
    else if (isHeader(e)) {
      const items: IndexedItem[] = [];
      while (isRadioItem(entries[i + 1])) {
        i += 1;
        items.push({ item: entries[i] as MenuItem, index: i });
      }
      blocks.push(items.length > 0 ? { kind: 'group', key: i, header: e.header, items } : { kind: 'header', key: i, header: e.header });
    } else blocks.push({ kind: 'item', key: i, entry: { item: e, index: i } });
  }
  return blocks;
}

export const itemRole = (item: MenuItem): 'menuitemradio' | 'menuitemcheckbox' | 'menuitem' =>
  item.radio ? 'menuitemradio' : item.checked !== undefined ? 'menuitemcheckbox' : 'menuitem';

/** Items above the active one and separators above it, for lining a submenu up. */
export function cascadeOffsets(entries: readonly MenuEntry[], activeIndex: number): { rows: number; seps: number } {
  let rows = 0;
  let seps = 0;
  entries.slice(0, Math.max(0, activeIndex)).forEach((e) => {
    if (isSeparator(e)) seps += 1;
    else if (isItem(e)) rows += 1;
  });
  return { rows, seps };
}
