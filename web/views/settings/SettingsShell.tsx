// The settings page: navigation and search beside the chosen section or
// the search results, with the page's Escape chain, focus and target row.
import { useCallback, useMemo, useRef, type RefObject } from 'react';
import { messages as catalogue } from '../../../assets/catalogue/messages';
import type { AppContainer } from '../../app/app';
import { useApp } from '../../app/AppRoot';
import { settingsSections, type Route, type SettingsSection } from '../../app/routing/route';
import { useUiState } from '../../ui/shell/app-hooks';
import { DateFormatMenu } from './language/DateFormatMenu';
import { SectionPage } from './SectionPage';
import { closeSettings, openSettingsSection } from './settings-actions';
import { useSettingsFocus, useSettingsKeys } from './settings-keys';
import { settingsGroups, type SearchRow } from './settings-registry';
import { createSettingsSearch, matchCounts } from './settings-search';
import { SettingsNav } from './SettingsNav';
import { SettingsSearchResults } from './SettingsSearchResults';
import { SettingsTargetContext, useRevealTarget } from './settings-target';

const searchSettings = createSettingsSearch(catalogue);

const isSection = (s: unknown): s is SettingsSection => (settingsSections as readonly unknown[]).includes(s);

/** The given section, else the route's; anything else shows appearance. */
function sectionOf(given: unknown, route: Route): SettingsSection {
  if (isSection(given)) return given;
  return route.view === 'settings' && isSection(route.section) ? route.section : 'appearance';
}

function focusSearch(box: RefObject<HTMLDivElement | null>): void {
  box.current?.querySelector('input')?.focus();
}

function useTarget(app: AppContainer, searching: boolean, body: RefObject<HTMLDivElement | null>): string | null {
  const target = useUiState(app).setTarget ?? '';
  const active = !searching && target !== '' ? target : null;
  const clear = useCallback(() => app.ui.patch({ setTarget: '' }), [app]);
  useRevealTarget(body, active, clear);
  return active;
}

export function SettingsShell({ section: given }: { readonly section?: string }) {
  const app = useApp();
  const ui = useUiState(app);
  const root = useRef<HTMLDivElement>(null);
  const body = useRef<HTMLDivElement>(null);
  const searchBox = useRef<HTMLDivElement>(null);
  // The UI store mirrors the route; the router holds the section itself.
  const section = sectionOf(given, app.router.current);
  const typed = ui.setQuery ?? '';
  const result = useMemo(() => searchSettings(typed), [typed]);
  const searching = result !== null;
  const groups = useMemo(() => settingsGroups(app.source.kind), [app.source.kind]);
  const icons = useMemo(() => new Map(groups.flatMap((g) => g.items.map((i) => [i.section, i.icon] as const))), [groups]);
  const target = useTarget(app, searching, body);
  const setQuery = useCallback((text: string) => app.ui.patch({ setQuery: text }), [app]);
  const clearSearch = useCallback(() => {
    setQuery('');
    focusSearch(searchBox);
  }, [setQuery]);
  useSettingsFocus(app, root);
  useSettingsKeys(app, root, searchBox);
  const caps = app.platform.capabilities;
  return (
    <div className="settings" ref={root}>
      <SettingsNav
        groups={groups} current={section} query={typed} searching={searching} counts={matchCounts(result)}
        desktopAvailable={Boolean(caps?.closeToTray || caps?.autostart)} searchBox={searchBox}
        onQuery={setQuery} onOpen={(s) => openSettingsSection(app, s)} onClose={() => closeSettings(app)}
      />
      <div className="settings-body" ref={body}>
        {result ? (
          <SettingsSearchResults result={result} typed={typed} icons={icons} onClear={clearSearch}
            onChoose={(row: SearchRow) => openSettingsSection(app, row.section, row.row)} />
        ) : (
          <SettingsTargetContext.Provider value={target}>
            <SectionPage section={section} />
          </SettingsTargetContext.Provider>
        )}
      </div>
      <DateFormatMenu />
    </div>
  );
}
