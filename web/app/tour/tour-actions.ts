// Starting, moving and ending the guided tour and the page tours. Every step
// is written to the preferences first; a refused write leaves the tour where
// it was.
import { localDateOf } from '../../core/calendar/zone';
import { giveFocusBack, rememberFocusBefore, rememberTrigger } from './tour-focus';
import { pageEntry, pageTipOf, progressOf, tourProgressOf, withGuide, withoutPageTips, withPage } from './tour-model';
import { guideSteps, pageTips, tourStepCount } from './tour-tables';
import { writeTourPrefs, type TourApp, type WriteOrigin } from './tour-writes';

/** The index of the last daily tip: the first day's tip is written as hidden on it. */
export const LAST_DAILY_TIP = 15;

const progress = (app: TourApp) => progressOf(app.settings.get());
const viewOf = (app: TourApp) => String(app.ui.get().route.view ?? '').split(':')[0];

function setRunning(app: TourApp, step: number | undefined, quiet = false): void {
  const { tour: _tour, quiet: _quiet, ...onb } = app.ui.get().onb ?? {};
  app.ui.patch({ onb: step === undefined ? onb : { ...onb, tour: step, ...(quiet ? { quiet } : {}) }, pageTour: null });
}

/** Writes the step, then shows it, switching to its view first. */
function showStep(app: TourApp, step: number, origin: WriteOrigin, extra: Readonly<Record<string, unknown>> = {}, base = progress(app)): boolean {
  if (!writeTourPrefs(app, { 'tour.progress': withGuide(base, step), ...extra }, origin)) return false;
  rememberFocusBefore(app);
  const route = guideSteps[step - 1]?.route ?? null;
  if (route !== null && viewOf(app) !== route) app.router.go(route);
  setRunning(app, step, origin === 'auto');
  return true;
}

/** Starts or resumes the guided tour from one of its entry points. */
export function startTour(app: TourApp): void {
  rememberTrigger(app);
  app.ui.patch({ overlay: null, pageTour: null });
  const state = tourProgressOf(app.settings.get());
  if (state.kind === 'stopped') showStep(app, state.step, 'user');
  else if (state.kind === 'done') showStep(app, 1, 'user', {}, withoutPageTips(progress(app)));
  else showStep(app, 1, 'user');
}

/** The first start after onboarding: the first day's daily tip is written as hidden with it. */
export function autoStartTour(app: TourApp): boolean {
  if (tourProgressOf(app.settings.get()).kind !== 'new') return false;
  const today = localDateOf(app.platform.clock.now());
  return showStep(app, 1, 'auto', { 'tour.dailyTip': { day: today, n: LAST_DAILY_TIP, hidden: true } });
}

function endTour(app: TourApp): void {
  setRunning(app, undefined);
  giveFocusBack(app);
}

export function nextTourStep(app: TourApp, step: number): void {
  if (step < tourStepCount) {
    showStep(app, step + 1, 'user');
    return;
  }
  const nextSteps = { ...(app.settings.get()['onb.nextSteps'] as Record<string, boolean>), tour: true };
  if (!writeTourPrefs(app, { 'tour.progress': withGuide(progress(app), 0), 'onb.nextSteps': nextSteps }, 'user')) return;
  endTour(app);
}

export const backTourStep = (app: TourApp, step: number): void => void (step > 1 && showStep(app, step - 1, 'user'));

/** Stops the tour at `step`, where it resumes later. */
export function stopTour(app: TourApp, step: number): void {
  if (progress(app).guide !== step && !writeTourPrefs(app, { 'tour.progress': withGuide(progress(app), step) }, 'user')) return;
  endTour(app);
}

/** Starts the current page's tips from the first, also when they were seen. */
export function startPageTour(app: TourApp): void {
  const page = pageTipOf(app.ui.get());
  if (page === null) return;
  app.ui.patch({ overlay: null, pageTour: { page, step: 1 } });
}

/** The automatic start of a page's tips: false when its entry could not be written. */
export function autoStartPageTour(app: TourApp, page: string): boolean {
  if (!writeTourPrefs(app, { 'tour.progress': withPage(progress(app), page, 1) }, 'auto')) return false;
  app.ui.patch({ pageTour: { page, step: 1, quiet: true } });
  return true;
}

/** Next on the last tip, and Stop: the page is marked finished, then the tour ends. */
export function finishPageTour(app: TourApp): void {
  const running = app.ui.get().pageTour;
  if (!running) return;
  if (pageEntry(progress(app), running.page) !== 0 && !writeTourPrefs(app, { 'tour.progress': withPage(progress(app), running.page, 0) }, 'user')) return;
  app.ui.patch({ pageTour: null });
}

export function movePageTour(app: TourApp, by: 1 | -1): void {
  const running = app.ui.get().pageTour;
  if (!running) return;
  const count = pageTips[running.page]?.length ?? 0;
  const step = running.step + by;
  if (step > count) finishPageTour(app);
  else if (step >= 1) app.ui.patch({ pageTour: { page: running.page, step } });
}
