// Keeps Tab inside a modal layer; traps nest, and only the newest one acts.
import { useEffect, useRef, type RefObject } from 'react';
import { focusableIn, focusElement } from './focusable';

type Trap = { readonly container: () => HTMLElement | null };

const traps: Trap[] = [];

function focusContainer(container: HTMLElement): void {
  if (!container.hasAttribute('tabindex')) container.setAttribute('tabindex', '-1');
  focusElement(container);
}

/** The Tab rule of one trap; true when it moved focus itself. */
export function trapTab(container: HTMLElement, event: KeyboardEvent): boolean {
  if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey || event.defaultPrevented) return false;
  const items = focusableIn(container);
  const active = container.ownerDocument.activeElement;
  const firstItem = items[0];
  const lastItem = items.at(-1);
  let target: HTMLElement | undefined;
  if (!firstItem || !lastItem) {
    event.preventDefault();
    focusContainer(container);
    return true;
  }
  if (!active || !container.contains(active)) target = event.shiftKey ? lastItem : firstItem;
  else if (event.shiftKey && (active === firstItem || active === container)) target = lastItem;
  else if (!event.shiftKey && active === lastItem) target = firstItem;
  if (!target) return false;
  event.preventDefault();
  focusElement(target);
  return true;
}

export type FocusTrapOptions = {
  readonly active: boolean;
  readonly ref: RefObject<HTMLElement | null>;
  readonly inert?: () => readonly Element[];
};

export function useFocusTrap({ active, ref, inert }: FocusTrapOptions): void {
  const inertRef = useRef(inert);
  inertRef.current = inert;
  useEffect(() => {
    if (!active) return undefined;
    const trap: Trap = { container: () => ref.current };
    traps.push(trap);
    // Only the elements this trap made inert are released again.
    const marked = (inertRef.current?.() ?? []).filter((el) => !el.hasAttribute('inert'));
    for (const el of marked) el.setAttribute('inert', '');
    const doc = ref.current?.ownerDocument ?? document;
    const onKeyDown = (event: KeyboardEvent) => {
      const container = trap.container();
      if (traps.at(-1) !== trap || !container) return;
      trapTab(container, event);
    };
    doc.addEventListener('keydown', onKeyDown);
    return () => {
      doc.removeEventListener('keydown', onKeyDown);
      traps.splice(traps.indexOf(trap), 1);
      for (const el of marked) el.removeAttribute('inert');
    };
  }, [active, ref]);
}
