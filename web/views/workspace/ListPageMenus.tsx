// The list page's menus: sort, quick filter and the folded tools.
import { useApp } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { sortModes, type QuickFilter } from '../../core/task-list';
import { MenuPopover } from '../../ui/kit/MenuPopover';
import type { MenuEntry, MenuItem } from '../../ui/kit/menu-model';
import { useUiState } from '../../ui/shell/app-hooks';
import { openSmartListBuilderWith } from '../smart/smart-builder-open';
import { dueFilters, noFilter, prioFilters, readListOptions, smartDraftOf, toggleIn, type ListOptions } from './list-options';
import { openListSticky, openTemplatesMenu } from './list-seams';
import { storeListOptions } from './use-list-page';

type PageMenu = 'sort' | 'filter' | 'tools';
const pageMenus: readonly string[] = ['sort', 'filter', 'tools'];

export function pageMenuOf(overlay: unknown): PageMenu | null {
  const o = overlay as { type?: unknown; menu?: unknown } | null;
  return o && o.type === 'menu' && typeof o.menu === 'string' && pageMenus.includes(o.menu) ? (o.menu as PageMenu) : null;
}

function filterItems(filter: QuickFilter): MenuEntry[] {
  return [
    { header: 'prio.label' },
    ...prioFilters.map((q): MenuItem => ({ label: `prio.${q}`, icon: `prio.${q}`, checked: filter.prio.includes(q), act: 'filterPrio', arg: q })),
    '-',
    { header: 'task.due' },
    ...dueFilters.map((d): MenuItem => ({ label: `filter.due.${d}`, checked: filter.due.includes(d), act: 'filterDue', arg: d })),
    '-',
    { label: 'ws.saveAsSmart', icon: 'obj.smartList', act: 'saveSmart' },
  ];
}

/** Where a page keeps its sort and hide-done; a list page by default, the results page its own. */
export type OptionsStore = { read(): ListOptions; write(options: ListOptions): void };

function listOptionsStore(app: AppContainer, listId: string): OptionsStore {
  return {
    read: () => {
      const ui = app.ui.get();
      return ui.listView?.listId === listId ? ui.listView : readListOptions(app.platform.storage, app.source.id, listId);
    },
    write: (options) => storeListOptions(app, listId, options),
  };
}

function itemsOf(menu: PageMenu, app: AppContainer, store: OptionsStore, desktop: boolean, crossList: boolean): MenuEntry[] {
  const ui = app.ui.get();
  const options = store.read();
  if (menu === 'sort') return sortModes.map((s): MenuItem => ({ label: `sort.${s}`, radio: true, checked: options.sort === s, act: 'setSort', arg: s }));
  if (menu === 'filter') return filterItems(ui.filter ?? noFilter);
  return [
    { label: options.hideDone ? 'ws.showDone' : 'ws.hideDone', act: 'toggleHideDone' },
    { label: 'ws.selectTasks', hint: 'Space', act: 'selectMode' },
    ...(crossList ? [] : ['-' as const, { label: 'tpl.applyHeader', sub: true, act: 'templatesMenu' }]),
    ...(desktop && !crossList ? [{ label: 'ws.openSticky', icon: 'obj.sticky', act: 'openSticky' }] : []),
  ];
}

/** Runs a chosen entry; only the acts the menus offer, with arguments they offered. */
export function runPageMenuItem(app: AppContainer, listId: string, item: MenuItem, store: OptionsStore = listOptionsStore(app, listId)): void {
  const ui = app.ui.get();
  const options = store.read();
  const filter = ui.filter ?? noFilter;
  const arg = item.arg ?? '';
  switch (item.act) {
    case 'setSort':
      if ((sortModes as readonly string[]).includes(arg)) store.write({ ...options, sort: arg as typeof options.sort });
      return;
    case 'toggleHideDone':
      return store.write({ ...options, hideDone: !options.hideDone });
    case 'filterPrio':
      if ((prioFilters as readonly string[]).includes(arg)) app.ui.patch({ filter: { ...filter, prio: toggleIn(filter.prio, arg as QuickFilter['prio'][number]) } });
      return;
    case 'filterDue':
      if ((dueFilters as readonly string[]).includes(arg)) app.ui.patch({ filter: { ...filter, due: toggleIn(filter.due, arg as QuickFilter['due'][number]) } });
      return;
    case 'saveSmart':
      return openSmartListBuilderWith(app, smartDraftOf(filter));
    case 'selectMode':
      return app.ui.patch({ selectMode: true });
    case 'templatesMenu':
      return openTemplatesMenu(app, listId, 'anchor-tools');
    case 'openSticky':
      return openListSticky(app, listId);
  }
}

export function ListPageMenus({ listId, desktop, store, crossList = false }: {
  readonly listId: string;
  readonly desktop: boolean;
  readonly store?: OptionsStore;
  readonly crossList?: boolean;
}) {
  const app = useApp();
  const ui = useUiState(app);
  const menu = pageMenuOf(ui.overlay);
  if (menu === null) return null;
  const options = store ?? listOptionsStore(app, listId);
  const close = () => {
    if (pageMenuOf(app.ui.get().overlay) === menu) app.ui.patch({ overlay: null });
  };
  return (
    <MenuPopover anchor={`anchor-${menu}`} align="start" items={itemsOf(menu, app, options, desktop, crossList)} label={menu === 'sort' ? 'common.sort' : menu === 'filter' ? 'common.filter' : 'ws.moreTools'}
      onClose={close} onSelect={(item) => {
        close();
        runPageMenuItem(app, listId, item, options);
      }} />
  );
}
