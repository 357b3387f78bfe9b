// What activating a palette row does: search rows navigate, command rows run.
import type { AppContainer } from '../../app/app';
import { openTimerWindow } from '../../app/timer/timer-service';
import { openChosenWindow, openerOf } from '../../app/windows/window-openers';
import { isSecondaryRole } from '../../app/windows/window-roles';
import { listRoute, taskRoute } from '../models/task-route';
import { recentSearchesKey, readRecentSearches, withRecentSearch, type RecentSearch } from '../../core/search';
import type { PaletteRow } from './palette-rows';
import { closePalette, patchPalette } from './palette-overlay';
import { openStickyFamily } from '../../app/windows/sticky-window';
import { openListSticky } from '../workspace/list-seams';
import { z } from 'zod';
import { showNextSteps } from '../../app/tour/next-steps';
import { startPageTour, startTour } from '../../app/tour/tour-actions';
import { openAiPlan } from '../ai/plan-session';

const anyList = z.array(z.unknown());

function rememberSearch(app: AppContainer, entry: RecentSearch): void {
  const key = recentSearchesKey(app.source.id);
  const stored = readRecentSearches(app.platform.storage.read(key, anyList, []));
  app.platform.storage.write(key, withRecentSearch(stored, entry));
}

const focusHeading = (): void => void requestAnimationFrame(() => document.querySelector<HTMLElement>('main#main h1')?.focus());

/** Runs a row: palette rows change the palette, the others close it first. */
export function runPaletteRow(app: AppContainer, row: PaletteRow, newWindow = false): void {
  const { router, ui } = app;
  const arg = row.arg ?? '';
  switch (row.act) {
    case 'palScope': return patchPalette(app, { scope: arg === 'tasks' ? 'tasks' : 'all', active: 0 });
    case 'palSearchFor': return patchPalette(app, { query: arg, scope: 'all', active: 0, sub: null });
    case 'palThemes': return patchPalette(app, { sub: 'themes', query: '>', scope: 'commands', active: 0 });
    case 'palAccents': return patchPalette(app, { sub: 'accents', query: '>', scope: 'commands', active: 0 });
    case 'setTheme':
      if (app.settings.appearance.setTheme(arg).ok) closePalette(app);
      return undefined;
    case 'setAccent':
      if (app.settings.appearance.setAccent(arg).ok) closePalette(app);
      return undefined;
    default:
  }
  closePalette(app);
  switch (row.act) {
    case 'openTask': {
      const found = app.readModel.get().tasks.find((r) => r.task.id === arg);
      if (!found) return undefined;
      rememberSearch(app, { kind: 'task', id: arg });
      if (newWindow) void app.platform.windows.open('task', { id: arg }).catch(() => router.navigate(taskRoute(router.current, found)));
      else router.navigate(taskRoute(router.current, found));
      return undefined;
    }
    case 'openList':
      rememberSearch(app, { kind: 'list', id: arg });
      router.navigate(listRoute(router.current, arg));
      return focusHeading();
    case 'setScope':
      rememberSearch(app, { kind: 'project', id: arg });
      router.setScope(arg);
      return focusHeading();
    case 'palCreate':
      return ui.patch({ qa: arg, qaLiteral: undefined, overlay: { type: 'quickCapture', preset: null } });
    case 'planWithAi':
      return openAiPlan(app);
    case 'quickCapture':
      return ui.patch({ overlay: { type: 'quickCapture', preset: null } });
    case 'openShortcuts':
      return ui.patch({ overlay: { type: 'shortcuts' } });
    case 'tour':
      return startTour(app);
    case 'pageTips':
      return startPageTour(app);
    case 'nextSteps':
      return showNextSteps(app);
    case 'go':
      if (arg === 'settings') router.openSettings('appearance');
      else router.go(arg);
      return focusHeading();
    case 'allLists':
      router.navigate({ view: 'workspace', list: 'all' });
      return focusHeading();
    case 'showAllProjects':
      router.setScope(undefined);
      app.feedback.toast({ key: 'toast.scopeCleared' });
      return focusHeading();
    case 'back':
      router.back();
      return focusHeading();
    case 'toggleMode':
      if (app.settings.appearance.toggleMode()?.ok === false) app.feedback.error({ key: 'admin.err.generic' });
      return undefined;
    case 'setLanguage':
      if (!app.settings.set('language', arg).ok) app.feedback.error({ key: 'admin.err.generic' });
      return undefined;
    case 'showNextTask':
      return void openStickyFamily(app, 'stickyNext');
    case 'openStickyTask':
      return void openStickyFamily(app, 'stickyTask', arg);
    case 'openStickySmart':
      return void openStickyFamily(app, 'stickySmart', arg);
    case 'openSticky':
      return openListSticky(app, arg);
    case 'openWindow':
      if (arg === 'timer') return void openTimerWindow(app);
      if (isSecondaryRole(arg)) return void openChosenWindow(openerOf(app), arg);
      return undefined;
    default:
      return undefined;
  }
}
