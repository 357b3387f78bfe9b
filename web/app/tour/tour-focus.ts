// Where the focus goes back to when a tour ends: what `startTour` remembered
// (an open overlay's trigger, else the focused element), else what had the
// focus before the tour, else the search trigger.
import type { TourApp } from './tour-writes';

const remembered = new WeakMap<object, { trigger: HTMLElement | null; before: HTMLElement | null }>();

const inBubble = (el: Element | null) => el?.closest('.coach') !== null && el?.closest('.coach') !== undefined;
const query = (selector: string) => document.querySelector<HTMLElement>(selector);

function overlayTrigger(overlay: Readonly<Record<string, unknown>> | null): HTMLElement | null {
  if (!overlay) return null;
  if (overlay.type === 'palette') return query('.search-trigger') ?? query('[data-act="openPalette"]');
  if (overlay.type === 'menu') return query('[data-act="accountMenu"]');
  return query('[data-act="openShortcuts"]') ?? query('[data-act="accountMenu"]');
}

function focusedOutsideBubble(): HTMLElement | null {
  const active = document.activeElement;
  if (!(active instanceof HTMLElement) || active === document.body || inBubble(active)) return null;
  return active;
}

/** Remembers the trigger of a tour the user started. */
export function rememberTrigger(app: Pick<TourApp, 'ui'>): void {
  const overlay = app.ui.get().overlay;
  const entry = remembered.get(app.ui) ?? { trigger: null, before: null };
  remembered.set(app.ui, { ...entry, trigger: overlay ? overlayTrigger(overlay) : focusedOutsideBubble() });
}

/** Remembers what had the focus before a bubble showed, when that was not a bubble. */
export function rememberFocusBefore(app: Pick<TourApp, 'ui'>): void {
  const before = focusedOutsideBubble();
  if (!before) return;
  const entry = remembered.get(app.ui) ?? { trigger: null, before: null };
  remembered.set(app.ui, { ...entry, before: entry.before ?? before });
}

export function giveFocusBack(app: Pick<TourApp, 'ui'>): void {
  const entry = remembered.get(app.ui);
  remembered.delete(app.ui);
  const target = [entry?.trigger, entry?.before].find((el) => el?.isConnected) ?? query('.search-trigger') ?? query('[data-act="openPalette"]');
  target?.focus();
}
