// The summary panel's data: the completion events read from the store, the
// read model, and the model over both; pending until both are in.
import { useEffect, useMemo, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import type { CompletionEvent } from '../dashboard/dashboard-stats';
import { weekFirstOf } from '../models/calendar-model';
import { summaryModel, type SummaryModel } from './summary-model';

export const COMPLETION_KINDS = ['done', 'recurrenceRolled'] as const;
const EVENT_LIMIT = 5000;

type ActivityReader = {
  readonly activity?: {
    listRecent(filter: { kinds: readonly string[] }, page: { limit: number }): Promise<readonly { id: string; at: string; taskId: string | null; kind: string; payload: unknown }[]>;
  };
};

/** The most recent completion events, or none without a store. */
export async function readCompletions(app: Pick<AppContainer, 'repos'>): Promise<CompletionEvent[]> {
  // The window's repositories carry the activity reader; a test's subset may not.
  const activity = (app.repos as ActivityReader | null)?.activity;
  if (!activity) return [];
  const rows = await activity.listRecent({ kinds: COMPLETION_KINDS }, { limit: EVENT_LIMIT });
  return rows.map((e) => ({ id: e.id, at: e.at, taskId: e.taskId, kind: e.kind, payload: e.payload }));
}

export function useSummary(): { readonly model: SummaryModel | null; readonly pending: boolean } {
  const app = useApp();
  const i18n = useI18n();
  const rm = useReadModelState(app);
  const scope = useUiState(app).scope ?? null;
  const [events, setEvents] = useState<readonly CompletionEvent[] | null>(null);
  useEffect(() => {
    if (!app.readModel.store.getState().loaded) void app.readModel.load();
  }, [app]);
  // Completions change with the tasks: read them again with every new read model.
  useEffect(() => {
    let live = true;
    readCompletions(app).then((read) => { if (live) setEvents(read); }, () => { if (live) setEvents([]); });
    return () => { live = false; };
  }, [app, rm.model]);
  const weekFirst = weekFirstOf(i18n.fmt.weekInfo().first);
  const model = useMemo(() => (events === null || !rm.loaded ? null : summaryModel({
    model: rm.model, events, now: app.platform.clock.now(), weekFirst, scope, compareTitles: i18n.compare,
  })), [events, rm.loaded, rm.model, app, weekFirst, scope, i18n.compare]);
  return { model, pending: !rm.loaded || events === null };
}
