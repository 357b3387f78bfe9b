// The dashboard's live state: the figures recomputed when the read model,
// the completion events, the timer, the options or the route change.
import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { timerService } from '../../app/timer/timer-service';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { dashboardInputOf, readCompletions } from './dashboard-data';
import { periodInUse, readDashboardPrefs, writeDashboardPrefs, type DashboardPrefs } from './dashboard-prefs';
import { completionsInLastDays, dashboardModel, type CompletionEvent, type DashboardModel } from './dashboard-stats';

// Every mounted dashboard of the window hears a saved option at once.
const prefListeners = new Set<() => void>();
const notifyPrefs = () => {
  for (const l of [...prefListeners]) l();
};

export function useDashboardPrefs(app: AppContainer): DashboardPrefs {
  const [prefs, setPrefs] = useState(() => readDashboardPrefs(app.platform.storage, app.source.id));
  useEffect(() => {
    const listener = () => setPrefs(readDashboardPrefs(app.platform.storage, app.source.id));
    prefListeners.add(listener);
    return () => void prefListeners.delete(listener);
  }, [app]);
  return prefs;
}

/** Writes options and tells every dashboard of the window; false when it could not be stored. */
export function saveDashboardPrefs(app: AppContainer, patch: Partial<DashboardPrefs>): boolean {
  const ok = writeDashboardPrefs(app.platform.storage, app.source.id, patch);
  if (ok) notifyPrefs();
  return ok;
}

type Completions = { readonly events: readonly CompletionEvent[]; readonly read: boolean };

// The last events read per window: a dashboard mounted again (the shell can
// remount a view as its route settles) shows them at once instead of blanking.
const lastRead = new WeakMap<AppContainer, Completions>();

function useCompletions(app: AppContainer, version: unknown): Completions {
  const [state, setState] = useState<Completions>(() => lastRead.get(app) ?? { events: [], read: false });
  useEffect(() => {
    let live = true;
    void readCompletions(app.repos).then((events) => {
      const next = { events, read: true };
      lastRead.set(app, next);
      if (live) setState(next);
    });
    return () => {
      live = false;
    };
  }, [app, version]);
  return state;
}

export type DashboardState = {
  readonly model: DashboardModel;
  readonly prefs: DashboardPrefs;
  readonly loaded: boolean;
  readonly recentCompletions: number;
  readonly scope: string | null;
};

export function useDashboard(): DashboardState {
  const app = useApp();
  const i18n = useI18n();
  const ui = useUiState(app);
  const rm = useReadModelState(app);
  const prefs = useDashboardPrefs(app);
  const completions = useCompletions(app, rm.model);
  const timer = timerService(app);
  const timerState = useSyncExternalStore(timer.store.subscribe, timer.store.getState);
  const route = app.router.current;
  const period = periodInUse(route.view === 'dashboard' ? route.options?.dashboard?.period : undefined, prefs);
  const scope = ui.scope ?? null;
  return useMemo(() => {
    const input = dashboardInputOf(rm.model, {
      events: completions.events, timer: timerState, now: app.platform.clock.now(), firstDay: i18n.fmt.weekStart(),
      compareNames: i18n.compare, period, capacity: prefs.dailyCapacity, scope,
    });
    return {
      model: dashboardModel(input), prefs, loaded: rm.loaded && completions.read,
      recentCompletions: completionsInLastDays(input, 14), scope,
    };
  }, [app, rm.model, rm.loaded, completions, timerState, i18n, period, prefs, scope]);
}
