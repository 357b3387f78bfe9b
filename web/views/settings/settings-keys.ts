// The settings page's focus and Escape chain: focus moves to the heading
// on open and back on close; Escape leaves the search box, then clears the
// search, then closes the page, inside the page and from elsewhere.
import { useEffect, type RefObject } from 'react';
import type { AppContainer } from '../../app/app';
import { isComposingKey, isTextField } from '../../commands/keyboard/key-target';
import { overlayStack } from '../../ui/overlay/overlay-stack';
import { closeSettings } from './settings-actions';

type KeysApp = Pick<AppContainer, 'router' | 'ui'>;

/** The view the settings were opened from: the last place in history before them. */
export function originView(app: Pick<AppContainer, 'router'>): string | undefined {
  const slots = app.router.history.slots();
  for (let i = app.router.history.index() - 1; i >= 0; i -= 1) {
    const view = slots[i]?.entry.view;
    if (view !== 'settings') return view;
  }
  return undefined;
}

const layerOpen = (app: KeysApp) => overlayStack.hasOpenLayer() || app.ui.get().overlay !== null;

/** A field that ends its own editing on Escape (a rename in a row) keeps the key. */
const keepsEscape = (target: EventTarget | null) => target instanceof Element && target.closest('[data-keeps-escape]') !== null;

function escapeInPage(app: KeysApp, root: HTMLElement, searchBox: HTMLElement | null, e: KeyboardEvent): boolean {
  if (layerOpen(app) || keepsEscape(e.target)) return false;
  if (searchBox && e.target instanceof Node && searchBox.contains(e.target)) {
    root.querySelector<HTMLElement>('.settings-nav [data-act="setSection"]:not([tabindex="-1"])')?.focus();
    return true;
  }
  if ((app.ui.get().setQuery ?? '').trim() !== '') app.ui.patch({ setQuery: '' });
  else closeSettings(app);
  return true;
}

function escapeElsewhere(app: KeysApp, root: HTMLElement, e: KeyboardEvent): boolean {
  if (e.target instanceof Node && root.contains(e.target)) return false;
  if (isTextField(e.target) || layerOpen(app)) return false;
  if ((app.ui.get().setQuery ?? '').trim() !== '') app.ui.patch({ setQuery: '' });
  else closeSettings(app);
  return true;
}

export function useSettingsKeys(app: KeysApp, root: RefObject<HTMLElement | null>, searchBox: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const el = root.current;
    if (!el) return;
    const inPage = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || isComposingKey(e)) return;
      if (!escapeInPage(app, el, searchBox.current, e)) return;
      // Ahead of the search box's own Escape, which would empty it.
      e.preventDefault();
      e.stopPropagation();
    };
    const elsewhere = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || isComposingKey(e)) return;
      if (escapeElsewhere(app, el, e)) e.preventDefault();
    };
    el.addEventListener('keydown', inPage, true);
    document.addEventListener('keydown', elsewhere);
    return () => {
      el.removeEventListener('keydown', inPage, true);
      document.removeEventListener('keydown', elsewhere);
    };
  }, [app, root, searchBox]);
}

function returnFocus(remembered: HTMLElement | null): void {
  if (document.activeElement && document.activeElement !== document.body) return;
  if (remembered?.isConnected) {
    remembered.focus({ preventScroll: true });
    return;
  }
  const main = document.querySelector<HTMLElement>('main');
  const heading = main?.querySelector<HTMLElement>('h1, h2');
  (heading ?? main)?.focus({ preventScroll: true });
}

/** Focus on the heading when the page opens, back where it was when it closes; records the origin view. */
export function useSettingsFocus(app: KeysApp, root: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    app.ui.patch({ setFrom: originView(app) ?? '' });
    const el = root.current;
    let remembered: HTMLElement | null = null;
    if (el && !el.contains(document.activeElement)) {
      remembered = document.activeElement instanceof HTMLElement ? document.activeElement : null;
      el.querySelector<HTMLElement>('#set-title')?.focus({ preventScroll: true });
    }
    return () => {
      // The next view renders in the same pass; look once it has.
      setTimeout(() => returnFocus(remembered), 0);
    };
  }, [app, root]);
}
