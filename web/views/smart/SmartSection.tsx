// The sidebar's smart lists: one row per smart list with its count of
// matches in the scope, keys, inline rename, drag reorder and the row menu.
import { useMemo, useRef, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { openSmartList } from '../../app/smart-list-nav';
import { runSmartListCommand } from '../../commands/smart-list-store';
import { Icon } from '../../ui/icon';
import { dndText } from '../../ui/dnd/dnd-text';
import { useDragReorder } from '../../ui/dnd/use-drag-reorder';
import { useAnnouncer } from '../../ui/interaction/announcer';
import { IconButton } from '../../ui/kit/IconButton';
import { InlineEdit } from '../../ui/kit/InlineEdit';
import { MenuPopover } from '../../ui/kit/MenuPopover';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { smartListsModel } from '../models/workspace-lookups';
import { focusTarget, navTreeKey } from '../workspace/nav-tree-keys';
import { navRowIn, NavRow } from '../workspace/NavRow';
import { smartMenuItems } from '../workspace/sidebar-menus';
import { navDragState } from '../workspace/use-nav-section';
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
  const root = useRef<HTMLDivElement>(null);
  const announcer = useAnnouncer();
  const scope = ui.scope ?? null;
  const entries = useMemo(() => smartListsModel({ model, smartLists: state.lists, now: app.platform.clock.now(), scope }).lists, [model, state.lists, scope, app]);
  const layout = useMemo(() => ({ kind: 'tree' as const, rows: entries.map((e) => ({ id: e.id, depth: 0 })), nest: false }), [entries]);
  const drag = useDragReorder({
    layout,
    titleOf: (id) => entries.find((e) => e.id === id)?.name ?? '',
    announce: (m) => announcer.announce(dndText(tt, m)),
    onDrop: (d) => {
      if (d.source === d.target || (d.position !== 'before' && d.position !== 'after')) return;
      void runSmartListCommand(app, 'smart.reorder', { id: d.source, targetId: d.target, zone: d.position });
    },
  });
  const route = ui.route as { view?: unknown; smart?: unknown };
  const current = route.view === 'workspace' && typeof route.smart === 'string' ? route.smart : null;
  const stop = entries.some((e) => e.id === ui.navFocus) ? ui.navFocus : (current ?? entries[0]?.id);
  const onKeyDown = (id: string) => (e: KeyboardEvent<HTMLElement>) => {
    if (e.target !== e.currentTarget) return;
    const key = navTreeKey(e);
    if (key === null) return;
    e.preventDefault();
    e.stopPropagation();
    const at = entries.findIndex((x) => x.id === id);
    switch (key.kind) {
      case 'focus': {
        const to = entries[focusTarget(at, entries.length, key.to)];
        if (to) {
          navRowIn(root.current, to.id)?.focus();
          app.ui.patch({ navFocus: to.id });
        }
        return;
      }
      case 'activate': return openSmartList(app, id);
      case 'move': return void moveSmartOne(app, entries, id, key.direction);
      case 'rename': return app.ui.patch({ renaming: id, nameDraft: null });
      case 'delete': return void runSmartAction(app, entries, id, 'deleteSmart');
      case 'menu': return app.ui.patch({ overlay: { type: 'menu', menu: 'smart', arg: id } });
    }
  };
  const stateOf = (id: string) => navDragState(drag, id);
  return (
    <div className="ws-nav__section" ref={root}>
      <div className="ws-nav__section-head">
        <h3 className="nav-group__label sidenav__label" id="ws-smart">{tt('ws.smartLists')}</h3>
        <IconButton icon="act.add" size="sm" label={tt('ws.newSmartList')} cls="ws-nav__add" attrs={{ 'data-add': 'ws-smart' }} onClick={() => openSmartListBuilder(app)} />
      </div>
      {state.loaded && entries.length === 0 ? <p className="ws-nav__note">{tt('empty.noSmartLists')}</p> : null}
      <div role="tree" aria-labelledby="ws-smart">
        {entries.map((e) => (
          <NavRow key={e.id} id={e.id} name={e.name} tabStop={stop === e.id} current={current === e.id}
            lead={<Icon name="obj.smartList" size="sm" />}
            meta={<span className="nav-row__meta" aria-label={tt('tasks.n', { n: e.count })}>{fmt.num(e.count)}</span>}
            state={stateOf(e.id)} grip={drag.gripProps(e.id)} target={drag.targetProps(e.id)}
            actionsLabel={tt('ws.smartActions', { name: e.name })}
            editing={ui.renaming === e.id ? (
              <span className="nav-row__field">
                <InlineEdit text={ui.nameDraft ?? e.name} editing aria="common.rename" onCommit={(text) => void renameSmart(app, e.id, text)}
                  onCancel={() => app.ui.patch({ renaming: null, nameDraft: null, navFocus: e.id })} />
              </span>
            ) : undefined}
            onActivate={() => openSmartList(app, e.id)} onKeyDown={onKeyDown(e.id)}
            onDoubleClick={() => app.ui.patch({ renaming: e.id, nameDraft: null })}
            onMenu={(at) => app.ui.patch({ overlay: { type: 'menu', menu: 'smart', arg: e.id, ...(at ? { anchorPoint: at } : {}) } })} />
        ))}
      </div>
      <SmartMenu app={app} entries={entries} />
    </div>
  );
}
