// Typeahead: typed letters move to the next item whose label starts with them.
import { useCallback, useEffect, useRef, type KeyboardEvent } from 'react';
import { K } from '../../core/k';

const isRepeatOfOneChar = (text: string): boolean => {
  const chars = [...text];
  return chars.length > 1 && chars.every((c) => c === chars[0]);
};

/**
 * The index whose label starts with `typed`, or null. A repeated single
 * character ("bb") cycles through the labels starting with it, from the item
 * after the active one; any other text may keep the active item.
 */
export function typeaheadMatch(labels: readonly string[], activeIndex: number, typed: string): number | null {
  const count = labels.length;
  if (count === 0 || typed === '') return null;
  const lowered = typed.toLowerCase();
  const repeated = isRepeatOfOneChar(lowered);
  const needle = repeated ? [...lowered][0] ?? '' : lowered;
  const active = activeIndex >= 0 && activeIndex < count ? activeIndex : repeated ? -1 : 0;
  const start = repeated ? active + 1 : active;
  for (let n = 0; n < count; n++) {
    const i = (start + n) % count;
    if ((labels[i] ?? '').trim().toLowerCase().startsWith(needle)) return i;
  }
  return null;
}

export type TypeaheadOptions = {
  readonly labels: () => readonly string[];
  readonly activeIndex: number;
  readonly onMatch: (index: number) => void;
  readonly resetMs?: number;
};

/** A key-down handler; it returns true when it took the key. */
export type TypeaheadHandler = (e: KeyboardEvent<HTMLElement>) => boolean;

export function useTypeahead(options: TypeaheadOptions): TypeaheadHandler {
  const latest = useRef(options);
  latest.current = options;
  const buffer = useRef('');
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => () => {
    if (timer.current !== null) clearTimeout(timer.current);
  }, []);

  return useCallback((e: KeyboardEvent<HTMLElement>) => {
    if (e.ctrlKey || e.altKey || e.metaKey || [...e.key].length !== 1) return false;
    if (e.key === ' ' && buffer.current === '') return false;
    const o = latest.current;
    buffer.current += e.key;
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      buffer.current = '';
      timer.current = null;
    }, o.resetMs ?? K.typeaheadResetMs);
    e.preventDefault();
    const match = typeaheadMatch(o.labels(), o.activeIndex, buffer.current);
    if (match !== null && match !== o.activeIndex) o.onMatch(match);
    return true;
  }, []);
}
