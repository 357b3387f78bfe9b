// Row heights as the list learned them: one per kind and environment, or one
// per row for rows whose height depends on their content.
import { DEFAULT_ROW_HEIGHT, hasRowHeight, medianOf } from './virtual-window';

export type HeightCaches = {
  /** Environment key (kind, density, platform, language, scroller classes) → height. */
  readonly byKind: Map<string, number>;
  /** Row index → measured height, for the kinds measured one by one. */
  readonly byRow: Map<number, number>;
};

export const createHeightCaches = (): HeightCaches => ({ byKind: new Map(), byRow: new Map() });

/** The key a per-kind height is kept under: the same kind looks different under another density or language. */
export function environmentKey(kind: string, root: Element | null, scroller: Element | null): string {
  const attr = (name: string) => root?.getAttribute(name) ?? '';
  return [kind, attr('data-density'), attr('data-platform'), attr('lang'), scroller?.classList.value ?? ''].join('|');
}

/**
 * The height each row is laid out with: a cached per-kind height, a row's own
 * measured height, else the median of its kind's measured rows, else 52.
 */
export function rowHeightsOf(
  count: number,
  kindOf: (index: number) => string,
  keyOf: (kind: string) => string,
  caches: HeightCaches,
): (index: number) => number {
  const measured = new Map<string, number[]>();
  for (const [index, height] of caches.byRow) {
    if (index >= count) continue;
    const kind = kindOf(index);
    const list = measured.get(kind);
    if (list) list.push(height);
    else measured.set(kind, [height]);
  }
  const medians = new Map<string, number | undefined>();
  const byKind = new Map<string, number>();
  return (index) => {
    const kind = kindOf(index);
    if (hasRowHeight(kind)) {
      const own = caches.byRow.get(index);
      if (own !== undefined) return own;
      if (!medians.has(kind)) medians.set(kind, medianOf(measured.get(kind) ?? []));
      return medians.get(kind) ?? DEFAULT_ROW_HEIGHT;
    }
    let height = byKind.get(kind);
    if (height === undefined) {
      height = caches.byKind.get(keyOf(kind)) ?? DEFAULT_ROW_HEIGHT;
      byKind.set(kind, height);
    }
    return height;
  };
}
