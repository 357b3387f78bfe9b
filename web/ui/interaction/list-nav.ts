// The keyboard of a listbox: typeahead first, then arrows, pages and picking.
import { useCallback, useRef, type KeyboardEvent } from 'react';
import { navKeyOf, isModifiedOrComposing } from './nav-keys';
import { useTypeahead } from './typeahead';

export type ListNavOptions = {
  readonly count: number;
  readonly activeIndex: number;
  readonly onActiveIndexChange: (index: number) => void;
  readonly onPick: (index: number) => void;
  readonly isDisabled?: (index: number) => boolean;
  readonly labels?: () => readonly string[];
};

const pageSize = 8;

export function useListNav(options: ListNavOptions) {
  const latest = useRef(options);
  latest.current = options;
  const typeahead = useTypeahead({
    labels: () => latest.current.labels?.() ?? [],
    activeIndex: options.activeIndex,
    onMatch: (i) => latest.current.onActiveIndexChange(i),
  });

  return useCallback((e: KeyboardEvent<HTMLElement>) => {
    const o = latest.current;
    const pickable = o.activeIndex >= 0 && o.activeIndex < o.count && !o.isDisabled?.(o.activeIndex);
    if (e.key === 'Tab' && !e.shiftKey) {
      // Tab keeps moving focus on; it only takes the active item along.
      if (pickable) o.onPick(o.activeIndex);
      return;
    }
    if (o.labels && typeahead(e)) return;
    if (isModifiedOrComposing(e)) return;
    const verb = navKeyOf(e.key, 'ltr');
    if (verb === 'enter' || verb === 'space') {
      e.preventDefault();
      if (pickable) o.onPick(o.activeIndex);
      return;
    }
    const last = o.count - 1;
    const moves: Partial<Record<string, number>> = {
      down: o.activeIndex + 1,
      up: o.activeIndex - 1,
      home: 0,
      end: last,
      pageDown: o.activeIndex + pageSize,
      pageUp: o.activeIndex - pageSize,
    };
    const target = verb ? moves[verb] : undefined;
    if (target === undefined) return;
    e.preventDefault();
    if (o.count <= 0) return;
    const next = Math.min(last, Math.max(0, target));
    if (next !== o.activeIndex) o.onActiveIndexChange(next);
  }, [typeahead]);
}
