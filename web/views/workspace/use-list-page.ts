// The list page's state: its options follow the shown list, its clock ticks
// with the reminder poll, and its model comes from the list-page query.
import { useEffect, useMemo, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { K } from '../../core/k';
import type { QuickFilter } from '../../core/task-list';
import { usePrefs, useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { listSummaryModel } from '../models/list-queries';
import { noFilter, readListOptions, writeListOptions, type ListOptions } from './list-options';

export type ListPageModel = ReturnType<typeof listSummaryModel>;

/** Opening another list drops the search and filters and loads that list's own sort and hide-done. */
export function openListOptions(app: AppContainer, listId: string): void {
  const current = app.ui.get().listView;
  if (current?.listId === listId) return;
  app.ui.patch({ search: '', filter: noFilter, listView: { listId, ...readListOptions(app.platform.storage, app.source.id, listId) } });
}

export function storeListOptions(app: AppContainer, listId: string, options: ListOptions): void {
  app.ui.patch({ listView: { listId, ...options } });
  writeListOptions(app.platform.storage, app.source.id, listId, options);
}

export function setListFilter(app: AppContainer, filter: QuickFilter): void {
  app.ui.patch({ filter });
}

export function toggleDoneGroup(app: AppContainer, listId: string, expanded: boolean): void {
  const map = (app.settings.get().doneExpanded ?? {}) as Record<string, boolean>;
  app.settings.set('doneExpanded', { ...map, [listId]: !expanded });
}

/** The page's clock, ticking with the reminder poll. */
export function usePageNow(app: AppContainer): number {
  const [now, setNow] = useState(() => app.platform.clock.now().getTime());
  useEffect(() => {
    const timer = setInterval(() => setNow(app.platform.clock.now().getTime()), K.reminderPollSec * 1000);
    return () => clearInterval(timer);
  }, [app]);
  return now;
}

export function useListPage(listId: string, scope: string | null) {
  const app = useApp();
  const i18n = useI18n();
  const ui = useUiState(app);
  const { model } = useReadModelState(app);
  const prefs = usePrefs(app);
  const now = usePageNow(app);
  useEffect(() => openListOptions(app, listId), [app, listId]);
  const options = ui.listView?.listId === listId ? ui.listView : readListOptions(app.platform.storage, app.source.id, listId);
  const doneMap = (prefs.doneExpanded ?? {}) as Record<string, boolean>;
  const doneExpanded = doneMap[listId];
  const query = ui.listView?.listId === listId ? (ui.search ?? '') : '';
  const filter = ui.listView?.listId === listId ? (ui.filter ?? noFilter) : noFilter;
  const collapsed = ui.collapsed;
  const input = useMemo(() => ({
    model, now, compareTitles: i18n.compare,
    collapsed: new Set(Object.keys(collapsed).filter((id) => collapsed[id])),
    view: { query, filter, sort: options.sort, hideDone: options.hideDone, ...(doneExpanded === undefined ? {} : { doneExpanded }) },
  }), [model, now, collapsed, i18n, query, filter, options.sort, options.hideDone, doneExpanded]);
  const page = useMemo(() => listSummaryModel({ ...input, listId, scope }), [input, listId, scope]);
  return { app, page, input, options, query, filter };
}
