// The results page's state: options follow the shown page (every list or a
// smart list), a change of page or scope leaves select mode, and the model
// comes from the results query.
import { useEffect, useMemo } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { usePrefs, useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { noFilter } from '../workspace/list-options';
import { usePageNow } from '../workspace/use-list-page';
import type { OptionsStore } from '../workspace/ListPageMenus';
import { useSmartLists } from '../smart/use-side-stores';
import { readResultsPrefs, resultsPrefsKey, writeResultsPrefs, type ResultsPrefs } from './results-options';
import { quickAddChoicesOf } from '../models/read-queries';
import { resultsPageModel } from './results-model';

export const pageTokenOf = (smart: string | undefined) => (smart === undefined ? 'all' : `smart:${smart}`);

/** Writes options; a failed write keeps them for this window and warns. */
export function storeResultsPrefs(app: AppContainer, smart: string | undefined, patch: Partial<ResultsPrefs>): void {
  const key = resultsPrefsKey(smart);
  const ui = app.ui.get();
  const token = pageTokenOf(smart);
  if (patch.sort !== undefined || patch.hideDone !== undefined) {
    const now = ui.listView?.listId === token ? ui.listView : { listId: token, ...readResultsPrefs(app.platform.storage, app.source.id, key) };
    app.ui.patch({ listView: { listId: token, sort: patch.sort ?? now.sort, hideDone: patch.hideDone ?? now.hideDone } });
  }
  if (!writeResultsPrefs(app.platform.storage, app.source.id, key, patch)) app.feedback.toast({ key: 'admin.err.generic', tone: 'warning' });
  app.ui.patch({ prefsRev: (ui.prefsRev ?? 0) + 1 });
}

export function resultsOptionsStore(app: AppContainer, smart: string | undefined): OptionsStore {
  const token = pageTokenOf(smart);
  return {
    read: () => {
      const ui = app.ui.get();
      return ui.listView?.listId === token ? ui.listView : readResultsPrefs(app.platform.storage, app.source.id, resultsPrefsKey(smart));
    },
    write: (options) => storeResultsPrefs(app, smart, { sort: options.sort, hideDone: options.hideDone }),
  };
}

export function useResultsPage(smart: string | undefined) {
  const app = useApp();
  const i18n = useI18n();
  const ui = useUiState(app);
  const { model, loaded } = useReadModelState(app);
  const settings = usePrefs(app);
  const smartState = useSmartLists(app);
  const now = usePageNow(app);
  const token = pageTokenOf(smart);
  const key = resultsPrefsKey(smart);
  const scope = ui.scope ?? null;
  useEffect(() => {
    const stored = readResultsPrefs(app.platform.storage, app.source.id, key);
    app.ui.patch({ search: '', filter: noFilter, listView: { listId: token, sort: stored.sort, hideDone: stored.hideDone }, selectMode: false, selection: new Set() });
  }, [app, token, key, scope]);
  // prefsRev changes after each write, so stored options are read again.
  const prefs = useMemo(() => readResultsPrefs(app.platform.storage, app.source.id, key), [app, key, ui.prefsRev]);
  const options = ui.listView?.listId === token ? ui.listView : prefs;
  const query = ui.listView?.listId === token ? (ui.search ?? '') : '';
  const filter = ui.listView?.listId === token ? (ui.filter ?? noFilter) : noFilter;
  const collapsed = ui.collapsed;
  const page = useMemo(() => resultsPageModel({
    model, now, compareTitles: i18n.compare, scope, listId: smart ?? 'all',
    collapsed: new Set(Object.keys(collapsed).filter((id) => collapsed[id])),
    view: { query, filter, sort: options.sort, hideDone: options.hideDone, doneExpanded: prefs.doneExpanded },
    smartLists: smartState.lists, qaListId: prefs.qaList, collapsedGroups: new Set(prefs.collapsedGroups),
  }), [model, now, i18n, scope, smart, collapsed, query, filter, options.sort, options.hideDone, prefs, smartState.lists]);
  const scopeName = scope === null ? null : (model.projects.find((p) => p.project.id === scope)?.project.name ?? null);
  const qaChoices = useMemo(() => quickAddChoicesOf({ model, scope }), [model, scope]);
  return { app, page, prefs, options, query, filter, scope, scopeName, smartState, loaded, settings, qaChoices };
}
