// A roving tab stop over whatever controls a container holds, found in the
// page: for groups whose children are free elements (toolbars, chip groups).
import { useLayoutEffect, useRef, type KeyboardEvent, type RefObject } from 'react';
import { rovingStep, type RovingOrientation } from '../interaction/roving';
import { useDirection } from '../overlay/direction';

export type DomRovingOptions = {
  readonly selector: string;
  /** Arrows also click the control they move to. */
  readonly selectOnKey?: boolean;
  /** The index that should hold the tab stop, when the group has an opinion (a chosen chip). */
  readonly preferred?: (items: readonly HTMLElement[]) => number;
  readonly orientation?: RovingOrientation;
};

const skipped = (el: HTMLElement) =>
  el.hasAttribute('disabled') || el.getAttribute('aria-disabled') === 'true' || el.getAttribute('aria-busy') === 'true';

export function useDomRoving(container: RefObject<HTMLElement | null>, options: DomRovingOptions) {
  const dir = useDirection();
  const active = useRef(0);
  const latest = useRef(options);
  latest.current = options;
  const items = () => [...(container.current?.querySelectorAll<HTMLElement>(latest.current.selector) ?? [])];

  useLayoutEffect(() => {
    const all = items();
    const wanted = latest.current.preferred?.(all) ?? -1;
    if (wanted >= 0) active.current = wanted;
    // A disabled active item hands the stop to the first enabled one.
    if (!all[active.current] || skipped(all[active.current] as HTMLElement)) {
      active.current = Math.max(0, all.findIndex((el) => !skipped(el)));
    }
    all.forEach((el, i) => (el.tabIndex = i === active.current ? 0 : -1));
  });

  const onFocus = (e: { target: EventTarget | null }) => {
    const i = items().indexOf(e.target as HTMLElement);
    if (i >= 0) active.current = i;
  };

  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (e.altKey || e.ctrlKey || e.metaKey || e.nativeEvent.isComposing) return;
    const all = items();
    const from = all.indexOf(e.target as HTMLElement);
    if (from < 0) return;
    const next = rovingStep(e.key, from, { count: all.length, orientation: latest.current.orientation ?? 'horizontal', isDisabled: (i) => skipped(all[i] as HTMLElement) }, dir);
    if (next === null) return;
    e.preventDefault();
    const target = all[next] as HTMLElement;
    all.forEach((el, i) => (el.tabIndex = i === next ? 0 : -1));
    active.current = next;
    target.focus();
    if (latest.current.selectOnKey) target.click();
  };

  return { onFocus, onKeyDown };
}
