// The sidebar's smart lists: one row per smart list with its count of
// matches in the scope, keys, inline rename, drag reorder and the row menu.
import { useMemo } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { openSmartList } from '../../app/routing/smart-list-nav';
import { runSmartListCommand } from '../../commands/smart-list-store';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { IconButton } from '../../ui/kit/IconButton';
import { InlineEdit } from '../../ui/kit/InlineEdit';
import { MenuPopover } from '../../ui/kit/MenuPopover';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { smartListsModel } from '../models/workspace-lookups';
import { NavRow } from '../workspace/NavRow';
import { NavTree } from '../workspace/NavTree';
import { smartMenuItems } from '../workspace/sidebar-menus';
import { useNavReorder } from '../workspace/use-nav-reorder';
import { openSmartListBuilder } from './smart-builder-open';
import { moveSmartOne, renameSmart, runSmartAction, type SmartEntry } from './smart-nav-actions';
import { useSmartLists } from './use-side-stores';

function SmartMenu({ app, entries }: { readonly app: AppContainer; readonly entries: readonly SmartEntry[] }) {
  const ui = useUiState(app);
  const o = ui.overlay as { type?: string; menu?: string; arg?: string; anchorPoint?: { x: number; y: number } } | null;
  if (o?.type !== 'menu' || o.menu !== 'smart' || typeof o.arg !== 'string') return null;
  const id = o.arg;
  const index = entries.findIndex((e) => e.id === id);
  if (index < 0) return null;
  const close = () => {
    if (app.ui.get().overlay === ui.overlay) app.ui.patch({ overlay: null });
  };
  return (
    <MenuPopover anchor={`nav-${id}`} anchorPoint={o.anchorPoint ?? null} items={smartMenuItems({ index, total: entries.length }, { desktop: true, windows: app.platform.capabilities.windows })}
      onClose={close} onSelect={(item) => {
        close();
        if (item.act) void runSmartAction(app, entries, id, item.act);
      }} />
  );
}

export function SmartSection({ app }: { readonly app: AppContainer }) {
  const { tt, fmt } = useI18n();
  const ui = useUiState(app);
  const { model } = useReadModelState(app);
  const state = useSmartLists(app);
  const scope = ui.scope ?? null;
  const entries = useMemo(() => smartListsModel({ model, smartLists: state.lists, now: app.platform.clock.now(), scope }).lists, [model, state.lists, scope, app]);
  const drag = useNavReorder(entries, (d) => void runSmartListCommand(app, 'smart.reorder', d));
  const route = ui.route as { view?: unknown; smart?: unknown };
  const current = route.view === 'workspace' && typeof route.smart === 'string' ? route.smart : null;
  const stop = entries.some((e) => e.id === ui.navFocus) ? ui.navFocus : (current ?? entries[0]?.id);
  const keys = {
    activate: (id: string) => openSmartList(app, id),
    move: (id: string, direction: 'up' | 'down') => void moveSmartOne(app, entries, id, direction),
    rename: (id: string) => app.ui.patch({ renaming: id, nameDraft: null }),
    remove: (id: string) => void runSmartAction(app, entries, id, 'deleteSmart'),
    menu: (id: string) => app.ui.patch({ overlay: { type: 'menu', menu: 'smart', arg: id } }),
  };
  return (
    <div className="ws-nav__section">
      <div className="ws-nav__section-head">
        <h3 className="nav-group__label sidenav__label" id="ws-smart">{tt('ws.smartLists')}</h3>
        <IconButton icon="act.add" size="sm" label={tt('ws.newSmartList')} cls="ws-nav__add" attrs={{ 'data-add': 'ws-smart' }} onClick={() => openSmartListBuilder(app)} />
      </div>
      {state.failed ? <p className="ws-nav__note" role="alert">{tt('admin.err.generic')}</p> : null}
      {state.loaded && entries.length === 0 ? (
        <div className="ws-nav__empty" role="status">
          <p className="ws-nav__empty-title">{tt('empty.noSmartTitle')}</p>
          <p className="ws-nav__empty-body">{tt('empty.noSmartLists')}</p>
          <Button label={tt('ws.newSmartList')} variant="secondary" onClick={() => openSmartListBuilder(app)} />
        </div>
      ) : null}
      <NavTree app={app} labelledBy="ws-smart" ids={entries.map((e) => e.id)} on={keys}>
        {entries.map((e) => (
          <NavRow key={e.id} id={e.id} name={e.name} tabStop={stop === e.id} current={current === e.id}
            lead={<Icon name="obj.smartList" size="sm" />}
            meta={<span className="nav-row__meta" aria-label={tt('tasks.n', { n: e.count })}>{fmt.num(e.count)}</span>}
            state={drag.stateOf(e.id)} grip={drag.gripProps(e.id)} target={drag.targetProps(e.id)}
            actionsLabel={tt('ws.smartActions', { name: e.name })}
            editing={ui.renaming === e.id ? (
              <span className="nav-row__field">
                <InlineEdit text={ui.nameDraft ?? e.name} editing aria="common.rename" onCommit={(text) => renameSmart(app, e.id, text)}
                  onCancel={() => app.ui.patch({ renaming: null, nameDraft: null, navFocus: e.id })} />
              </span>
            ) : undefined}
            onActivate={() => openSmartList(app, e.id)}
            onDoubleClick={() => app.ui.patch({ renaming: e.id, nameDraft: null })}
            onMenu={(at) => app.ui.patch({ overlay: { type: 'menu', menu: 'smart', arg: e.id, ...(at ? { anchorPoint: at } : {}) } })} />
        ))}
      </NavTree>
      <SmartMenu app={app} entries={entries} />
    </div>
  );
}
