// The page tips: once the guided tour has been started, each page with tips
// shows them by itself the first time it opens; they end when the page
// changes, the guided tour starts or an overlay opens.
import { useEffect, useRef } from 'react';
import type { AppContainer } from '../../app/app';
import { useApp } from '../../app/AppRoot';
import { autoStartPageTour, finishPageTour, movePageTour } from '../../app/tour/tour-actions';
import { pageEntry, pageTipOf, progressOf, tourProgressOf } from '../../app/tour/tour-model';
import { pageTips, tipKey } from '../../app/tour/tour-tables';
import { usePrefs, useUiState } from '../../ui/shell/app-hooks';
import { CoachBubble } from './CoachBubble';
import { runningStep } from './running-step';
import { useLentAnchorId, useTourAnchor } from './tour-anchor';
import { tourBlocked, useWindowShown } from './tour-gate';

/** The page where the guided tour just ended, kept until the page changes. */
function useJustEnded(page: string | null, guideRunning: boolean): string | null {
  const ended = useRef<string | null>(null);
  const wasRunning = useRef(guideRunning);
  if (wasRunning.current && !guideRunning) ended.current = page;
  else if (ended.current !== null && ended.current !== page) ended.current = null;
  wasRunning.current = guideRunning;
  return ended.current;
}

function useAutoStart(app: AppContainer, shown: boolean, auto: boolean): void {
  const ui = useUiState(app);
  const prefs = usePrefs(app);
  const page = pageTipOf(ui);
  const guideRunning = runningStep(ui.onb?.tour) !== null;
  const justEnded = useJustEnded(page, guideRunning);
  const failed = useRef(new Set<string>());
  const due = auto && shown && page !== null && !guideRunning && !ui.pageTour && tourProgressOf(prefs).kind !== 'new'
    && pageEntry(progressOf(prefs), page) === undefined && justEnded !== page && !failed.current.has(page);
  useEffect(() => {
    if (!due || page === null) return undefined;
    const frame = requestAnimationFrame(() => {
      const now = app.ui.get();
      if (pageTipOf(now) !== page || tourBlocked(now, app.readModel.store.getState().loaded, document, true)) return;
      if (!autoStartPageTour(app, page)) failed.current.add(page);
    });
    return () => cancelAnimationFrame(frame);
  }, [app, due, page, ui]);
}

/** A running page tour ends when its page goes, the guided tour starts or an overlay opens. */
function useEndWhenAway(app: AppContainer): void {
  const ui = useUiState(app);
  const running = ui.pageTour ?? null;
  const away = running !== null && (pageTipOf(ui) !== running.page || runningStep(ui.onb?.tour) !== null || ui.overlay !== null);
  useEffect(() => {
    if (away) app.ui.patch({ pageTour: null });
  }, [app, away]);
}

function focusAnchorNextFrame(el: HTMLElement | null): void {
  requestAnimationFrame(() => el?.isConnected && el.focus());
}

export function PageTour({ auto }: { readonly auto: boolean }) {
  const app = useApp();
  const ui = useUiState(app);
  const shown = useWindowShown(app);
  useAutoStart(app, shown, auto);
  useEndWhenAway(app);
  const running = ui.pageTour ?? null;
  const tips = running ? pageTips[running.page] ?? [] : [];
  const tip = running ? tips[running.step - 1] ?? null : null;
  const anchor = useTourAnchor(running && tip ? `${running.page}:${running.step}` : null, tip?.anchors ?? []);
  const lent = useLentAnchorId(anchor);
  if (!running || !tip || !anchor || !lent) return null;
  const finish = () => {
    finishPageTour(app);
    if (!app.ui.get().pageTour) focusAnchorNextFrame(anchor);
  };
  return (
    <CoachBubble key={`${running.page}:${running.step}`} n={running.step} total={tips.length}
      titleKey={tipKey(running.page, tip, 'title')} bodyKey={tipKey(running.page, tip, 'body')} align={tip.align}
      quiet={running.quiet === true && running.step === 1}
      onStop={finish} onBack={() => movePageTour(app, -1)} onNext={() => (running.step === tips.length ? finish() : movePageTour(app, 1))} />
  );
}
