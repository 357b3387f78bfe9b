// What can take focus inside a layer, and what takes it first.
import type { OverlayKind } from './overlay-stack';

const focusableSelector = [
  'a[href]', 'area[href]', 'button:not([disabled])', 'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])', 'textarea:not([disabled])', 'iframe', 'audio[controls]', 'video[controls]',
  '[contenteditable]:not([contenteditable="false"])', '[tabindex]',
].join(', ');

const hiddenSelector = '[inert], [hidden], [aria-hidden="true"]';

export function focusableIn(container: Element): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(focusableSelector)].filter(
    (el) => el.tabIndex >= 0
      && el.getAttribute('tabindex') !== '-1'
      && !el.closest(hiddenSelector)
      && el.getAttribute('aria-disabled') !== 'true',
  );
}

export type InitialFocusMode = 'auto' | 'none' | 'first-menuitem' | 'selected';

const menuKinds: readonly OverlayKind[] = ['menu', 'cascade', 'window-menu'];
const fieldKinds: readonly OverlayKind[] = ['dialog', 'sheet', 'sheet-stacked'];

const first = (container: Element, selector: string) => container.querySelector<HTMLElement>(selector);

/** The element a layer focuses when it opens; the container itself as the last resort. */
export function initialFocusOf(container: HTMLElement, kind: OverlayKind, mode: InitialFocusMode = 'auto'): HTMLElement | null {
  if (mode === 'none') return null;
  // A menu of choices opens on the chosen one; without one, on its first row.
  if (mode === 'selected') {
    const selected = first(container, '[aria-selected="true"], [aria-checked="true"], [aria-current]:not([aria-current="false"])');
    if (selected) return selected;
  }
  if (mode === 'first-menuitem' || menuKinds.includes(kind)) {
    return first(container, '[role^="menuitem"]:not([aria-disabled="true"])');
  }
  if (kind === 'palette') {
    const pal = first(container, '[data-focus-key="pal"]');
    if (pal) return pal;
  }
  const auto = first(container, '[data-autofocus]');
  if (auto) return auto;
  if (fieldKinds.includes(kind)) {
    const field = first(container, 'input:not([disabled]):not([type="hidden"]), textarea:not([disabled]), select:not([disabled])');
    if (field) return field;
  }
  return focusableIn(container)[0] ?? container;
}

/** Focuses without scrolling; true only when the element really became active. */
export function focusElement(el: HTMLElement | null | undefined): boolean {
  if (!el?.isConnected) return false;
  el.focus({ preventScroll: true });
  return el.ownerDocument.activeElement === el;
}
