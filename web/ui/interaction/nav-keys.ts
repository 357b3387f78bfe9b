// Keys as navigation verbs, with the horizontal arrows following the text direction.
import { useCallback, useRef, type KeyboardEvent } from 'react';
import { useDirection, type TextDirection } from '../overlay/direction';

export type NavVerb =
  | 'up' | 'down' | 'home' | 'end' | 'pageUp' | 'pageDown' | 'enter' | 'space'
  | 'escape' | 'backspace' | 'delete' | 'next' | 'prev';

const fixedVerbs: Readonly<Record<string, NavVerb>> = {
  ArrowUp: 'up',
  ArrowDown: 'down',
  Home: 'home',
  End: 'end',
  PageUp: 'pageUp',
  PageDown: 'pageDown',
  Enter: 'enter',
  ' ': 'space',
  Escape: 'escape',
  Backspace: 'backspace',
  Delete: 'delete',
};

/** The verb of a key, or null; with `visual`, right-to-left swaps next and prev. */
export function navKeyOf(key: string, dir: TextDirection, visual = false): NavVerb | null {
  if (Object.hasOwn(fixedVerbs, key)) return fixedVerbs[key] ?? null;
  const swap = visual && dir === 'rtl';
  if (key === 'ArrowRight') return swap ? 'prev' : 'next';
  if (key === 'ArrowLeft') return swap ? 'next' : 'prev';
  return null;
}

/** True for key events a shortcut or an input method owns. */
export const isModifiedOrComposing = (e: KeyboardEvent): boolean =>
  e.altKey || e.ctrlKey || e.metaKey || Boolean(e.nativeEvent?.isComposing);

export type NavHandlers = { readonly [V in NavVerb]?: (e: KeyboardEvent<HTMLElement>) => void };

export function useNavKeys(handlers: NavHandlers, options: { readonly visual?: boolean } = {}) {
  const dir = useDirection();
  const latest = useRef({ handlers, visual: options.visual ?? false, dir });
  latest.current = { handlers, visual: options.visual ?? false, dir };
  return useCallback((e: KeyboardEvent<HTMLElement>) => {
    if (isModifiedOrComposing(e)) return;
    const o = latest.current;
    const verb = navKeyOf(e.key, o.dir, o.visual);
    const handler = verb ? o.handlers[verb] : undefined;
    if (!handler) return;
    e.preventDefault();
    handler(e);
  }, []);
}
