// The guided tour of the main window: starts by itself once after onboarding,
// shows the running step's bubble at its anchor, and stops on Escape.
import { useEffect, useRef } from 'react';
import type { AppContainer } from '../../app/app';
import { useApp } from '../../app/AppRoot';
import { autoStartTour, backTourStep, nextTourStep, stopTour } from '../../app/tour/tour-actions';
import { tourProgressOf } from '../../app/tour/tour-model';
import { guideKey, guideSteps, tourStepCount } from '../../app/tour/tour-tables';
import { usePrefs, useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { CoachBubble } from './CoachBubble';
import { useLentAnchorId, useTourAnchor } from './tour-anchor';
import { tourBlocked, useWindowShown } from './tour-gate';
import { runningStep } from './running-step';

/** At most once per window: the first start after onboarding opens the tour by itself. */
function useAutoStart(app: AppContainer, shown: boolean, auto: boolean): void {
  const ui = useUiState(app);
  const prefs = usePrefs(app);
  const loaded = useReadModelState(app).loaded;
  const started = useRef(false);
  const fresh = tourProgressOf(prefs).kind === 'new';
  const running = runningStep(ui.onb?.tour) !== null;
  useEffect(() => {
    if (!auto || started.current || !shown || !fresh || running) return undefined;
    const frame = requestAnimationFrame(() => {
      if (started.current || tourBlocked(app.ui.get(), app.readModel.store.getState().loaded, document, true)) return;
      if (tourProgressOf(app.settings.get()).kind !== 'new') return;
      started.current = true;
      autoStartTour(app);
    });
    return () => cancelAnimationFrame(frame);
  }, [app, ui, shown, fresh, running, loaded, auto]);
}

function useEscapeStops(app: AppContainer, step: number | null): void {
  useEffect(() => {
    if (step === null) return undefined;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && !e.defaultPrevented) stopTour(app, step);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [app, step]);
}

/** `auto` false keeps the tour from starting by itself; its entry points still start it. */
export function GuidedTour({ auto }: { readonly auto: boolean }) {
  const app = useApp();
  const ui = useUiState(app);
  const shown = useWindowShown(app);
  useAutoStart(app, shown, auto);
  const step = runningStep(ui.onb?.tour);
  useEscapeStops(app, step);
  const spec = step === null ? null : guideSteps[step - 1] ?? null;
  const nav = spec !== null && spec.anchors.length === 0;
  const anchor = useTourAnchor(spec === null ? null : `guide:${step}`, nav ? ['.sidenav'] : spec?.anchors ?? []);
  const lent = useLentAnchorId(nav ? null : anchor);
  if (step === null || spec === null || anchor === null || (!nav && !lent)) return null;
  const capture = app.services.hotkey?.state().status === 'ok' ? String(app.settings.get().hotkey ?? '') : '';
  const shortcut = spec.shortcut === 'search' ? 'Mod+K' : spec.shortcut === 'capture' ? capture : null;
  return (
    <CoachBubble key={step} n={step} total={tourStepCount} titleKey={guideKey(spec, 'title')} bodyKey={guideKey(spec, 'body')}
      shortcut={shortcut} align={spec.align} nav={nav} quiet={ui.onb?.quiet === true}
      onStop={() => stopTour(app, step)} onBack={() => backTourStep(app, step)} onNext={() => nextTourStep(app, step)} />
  );
}
