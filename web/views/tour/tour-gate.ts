// When a tour may start: the main window really shown, and nothing in the way
// (an overlay, the navigation drawer, search, onboarding, loading, a dialog,
// menu or sheet on screen). Automatic starts also skip settings and about.
import { useEffect, useState } from 'react';
import type { AppContainer } from '../../app/app';
import type { UiState } from '../../app/members/app-members';

const IN_THE_WAY = '[role="dialog"]:not(.coach), [role="alertdialog"], [role="menu"], .sheet, .empty--locked, .empty--error';
const SHOWN_POLL_MS = 1500;

export function tourBlocked(ui: UiState, loaded: boolean, doc: Document, automatic: boolean): boolean {
  const view = String(ui.route.view ?? '');
  if (ui.overlay !== null || ui.navDrawer === true || view === 'search' || ui.loading === true || !loaded) return true;
  if (ui.custom?.kind === 'onb' || (ui.onb?.step !== undefined && ui.onb.view !== 'workspace')) return true;
  if (automatic && (view.startsWith('settings') || view === 'about')) return true;
  return doc.querySelector(IN_THE_WAY) !== null;
}

/** True once the main window is visible and not minimised; asks again until it is. */
export function useWindowShown(app: AppContainer): boolean {
  const [shown, setShown] = useState(false);
  useEffect(() => {
    if (app.role !== 'main') return undefined;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const ask = () => {
      void app.platform.lifecycle.windowShown().catch(() => true).then((yes) => {
        if (stopped) return;
        if (yes) setShown(true);
        else timer = setTimeout(ask, SHOWN_POLL_MS);
      });
    };
    ask();
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [app]);
  return shown;
}
