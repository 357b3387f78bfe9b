// The row a settings page highlights: shared by context, scrolled into
// place, focused, then cleared after a moment.
import { createContext, useContext, useEffect, type RefObject } from 'react';
import { K } from '../../core/k';

export const SettingsTargetContext = createContext<string | null>(null);

/** The row id the current section should highlight, or null. */
export const useSettingsTarget = (): string | null => useContext(SettingsTargetContext);

/** The offset from the body's top at which a target row comes to rest. */
export const TARGET_TOP_PX = 24;

const FOCUSABLE = 'button:not([disabled]):not([aria-disabled="true"]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex="0"]';

/** Scrolls the body so the row sits just below its top and focuses the row's first control. */
export function revealTargetRow(body: HTMLElement, row: HTMLElement): void {
  const offset = row.getBoundingClientRect().top - body.getBoundingClientRect().top;
  body.scrollTop = body.scrollTop + offset - TARGET_TOP_PX;
  const control = row.querySelector<HTMLElement>(FOCUSABLE);
  if (control) control.focus({ preventScroll: true });
  else {
    row.tabIndex = -1;
    row.focus({ preventScroll: true });
  }
}

/**
 * While a target is set: wait for its row to appear in the body (sections
 * load lazily), reveal it, and clear the target after the highlight time.
 */
export function useRevealTarget(body: RefObject<HTMLElement | null>, target: string | null, clear: () => void): void {
  useEffect(() => {
    const el = body.current;
    if (!target || !el) return;
    let revealed = false;
    const find = () => [...el.querySelectorAll<HTMLElement>('[data-row]')].find((row) => row.dataset.row === target);
    const tryReveal = () => {
      const row = find();
      if (!row || revealed) return;
      revealed = true;
      observer?.disconnect();
      revealTargetRow(el, row);
    };
    const observer = typeof MutationObserver === 'undefined' ? null : new MutationObserver(tryReveal);
    observer?.observe(el, { childList: true, subtree: true });
    tryReveal();
    // An unknown row highlights nothing, and the target still expires.
    const timer = setTimeout(clear, K.deepLinkHighlightMs);
    return () => {
      observer?.disconnect();
      clearTimeout(timer);
    };
  }, [body, target, clear]);
}
