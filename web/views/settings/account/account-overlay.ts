// What the account dialogs share: the id an overlay's argument names, the
// window's account store as React state, closing only while the overlay is
// still the dialog's own, and the settings buttons focus returns to.
import { useEffect, useRef } from 'react';
import type { AppContainer } from '../../../app/app';
import { replaceOverlayOf } from './two-step/two-step-store';
import { useAccount } from './use-account';

export type AccountDialogProps = { readonly app: AppContainer; readonly focus?: boolean };

/** The id of an argument "x:<id>": the text after the first colon, the whole text without one, null when empty or missing. */
export function overlayArgId(arg: unknown): string | null {
  if (typeof arg !== 'string' || arg === '') return null;
  const colon = arg.indexOf(':');
  return colon < 0 ? arg : arg.slice(colon + 1);
}

/** The window's account store and its state, as the page reads them. */
export const useAccountStore = useAccount;

/** Clears the overlay while it is still of this type; false when another overlay took its place. */
export const closeOverlayOf = (app: AppContainer, type: string): boolean => replaceOverlayOf(app, type, null);

/**
 * A dialog whose target is gone from a settled list shows nothing and clears its overlay, so
 * that the window is not left with an overlay nobody sees. A list still loading keeps it.
 */
export function useClearedWithoutTarget(app: AppContainer, type: string, gone: boolean): void {
  useEffect(() => {
    if (gone) closeOverlayOf(app, type);
  }, [app, type, gone]);
}

/**
 * Asks for a list a dialog needs when it opens while the list has not arrived: a dialog
 * opened without the account page behind it still finds its item. A second request
 * while the page's own is running is harmless; the newer answer wins.
 */
export function useLoadedOnOpen(loading: boolean, load: () => Promise<void>): void {
  const first = useRef({ loading, load });
  useEffect(() => {
    if (first.current.loading) void first.current.load();
  }, []);
}

export const rowButton = (row: string): string => `[data-row="${row}"] button`;
/** The sign-out-others button at the foot of the sessions section. */
export const SESSIONS_FOOT_BUTTON = '[data-row="sessions"] .set-sessions-foot button';
