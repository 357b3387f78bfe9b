// What every date and priority view reads each render: the model, the clock,
// the week, the scope, its stored display options and the open task.
import { useCallback, useEffect, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { localDateOf } from '../../core/calendar/zone';
import { readViewPrefs, writeViewPrefs } from '../../store/view-prefs';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { normaliseViewOptions, type ViewOptionValues } from './view-options';
import type { ReadStatus } from './body-state';

function useMinuteClock(now: () => Date): number {
  const [at, setAt] = useState(() => now().getTime());
  useEffect(() => {
    const timer = setInterval(() => setAt(now().getTime()), K.reminderPollSec * 1000);
    return () => clearInterval(timer);
  }, [now]);
  return at;
}

export function useDateView(viewKey: string) {
  const app = useApp();
  const i18n = useI18n();
  const ui = useUiState(app);
  const rm = useReadModelState(app);
  const now = useMinuteClock(useCallback(() => app.platform.clock.now(), [app]));
  const [stored, setStored] = useState(() => readViewPrefs(app.platform.storage, app.source.id, viewKey));
  const options = normaliseViewOptions(stored);
  const setOptions = useCallback((patch: Partial<ViewOptionValues> & Record<string, unknown>) => {
    const next = { ...readViewPrefs(app.platform.storage, app.source.id, viewKey), ...patch };
    setStored(next);
    return writeViewPrefs(app.platform.storage, app.source.id, viewKey, next);
  }, [app, viewKey]);
  const reread = useCallback(() => setStored(readViewPrefs(app.platform.storage, app.source.id, viewKey)), [app, viewKey]);
  const info = i18n.fmt.weekInfo();
  const read: ReadStatus = rm.error && !rm.loaded ? { status: 'error', retry: () => void app.data.load() } : { status: rm.loaded ? 'ready' : 'pending' };
  const panelTask = ui.panel && 'taskId' in ui.panel ? ui.panel.taskId : null;
  return {
    app, i18n, ui, model: rm.model, read, now, today: localDateOf(now), viewKey, stored, options, setOptions, reread, panelTask,
    week: { firstDay: info.first }, weekInfo: { first: info.first, weekend: info.weekend },
  };
}

export type DateView = ReturnType<typeof useDateView>;
