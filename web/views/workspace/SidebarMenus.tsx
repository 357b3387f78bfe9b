// The sidebar's menus (project, list, workspace header) and the colour
// popover, each drawn while the window's overlay names it.
import { useRef, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import { ColourPicker } from '../../ui/kit/ColourPicker';
import { CascadeMenuPopover } from '../../ui/kit/MenuPopover';
import { Popover } from '../../ui/kit/Popover';
import { useUiState } from '../../ui/shell/app-hooks';
import { colourSlot } from '../models/colour-slot';
import { projectsModel } from '../models/workspace-lookups';
import { runNavAction, type NavKind } from './sidebar-actions';
import { colourMenuItems, listMenuItems, projectMenuItems } from './sidebar-menus';
import { closeOverlayOf, prepareWorkspace, type WorkspaceApp } from './workspace-app';

type MenuOverlay = { readonly type: 'menu'; readonly menu: string; readonly arg?: string; readonly anchor?: string; readonly anchorPoint?: { x: number; y: number } };

const menuOf = (overlay: unknown): MenuOverlay | null => {
  const o = overlay as MenuOverlay | null;
  return o?.type === 'menu' && typeof o.menu === 'string' ? o : null;
};

/** Closing removes the overlay only while it is still this menu, so an action's own overlay stays. */
function closeMenu(app: WorkspaceApp, menu: MenuOverlay): void {
  if (app.ui.get().overlay === (menu as unknown)) app.ui.patch({ overlay: null });
}

function entryMenu(app: WorkspaceApp, menu: MenuOverlay, desktop: boolean) {
  const model = app.readModel.get();
  const id = menu.arg ?? '';
  if (menu.menu === 'project') {
    const projects = projectsModel({ model }).projects;
    const index = projects.findIndex((p) => p.id === id);
    const p = projects[index];
    return p ? projectMenuItems({ ...p, index, total: projects.length }, { desktop }) : null;
  }
  const lists = [...model.lists].sort((a, b) => a.list.order - b.list.order || (a.list.id < b.list.id ? -1 : 1));
  const index = lists.findIndex((l) => l.list.id === id);
  const l = lists[index];
  if (!l) return null;
  const shared = model.access.shares.listRole.get(id) ?? null;
  return listMenuItems({ id, locked: l.lock !== 'none', hidden: l.hidden, shared, index, total: lists.length }, { desktop });
}

export function SidebarMenu({ app }: { readonly app: WorkspaceApp }) {
  const ui = useUiState(app);
  const menu = menuOf(ui.overlay);
  if (!menu || (menu.menu !== 'project' && menu.menu !== 'list')) return null;
  const desktop = ui.platform === 'desktop';
  const items = entryMenu(app, menu, desktop);
  // A menu for an entry that is gone closes.
  if (!items) return null;
  const kind = menu.menu as NavKind;
  const id = menu.arg ?? '';
  const entry = entryColour(app, kind, id);
  const colours = colourMenuItems(entry?.colour == null ? null : colourSlot(entry.colour));
  return (
    <CascadeMenuPopover anchor={menu.anchor ?? `nav-${menu.arg}`} anchorPoint={menu.anchorPoint ?? null} items={items}
      submenuOf={(item) => (item.act === 'colourPicker' ? { items: colours, label: 'ws.colour' } : null)}
      onClose={() => closeMenu(app, menu)}
      onSubSelect={(item) => void setNavColour(app, kind, id, item.arg ? item.arg : null)}
      onSelect={(item) => {
        if (item.act) void runNavAction(app, kind, id, item.act, item.arg);
      }} />
  );
}

/** Runs the entry's colour command; `slot` null clears the colour. */
async function setNavColour(app: WorkspaceApp, kind: NavKind, id: string, slot: string | null): Promise<void> {
  await prepareWorkspace(app);
  await app.commands.run(kind === 'project' ? 'project.colour' : 'list.colour', { id, slot });
}

type ColourOverlay = { readonly type: 'colourPicker'; readonly arg: string; readonly kind: NavKind; readonly anchor?: string };

function entryColour(app: WorkspaceApp, kind: NavKind, id: string): { name: string; colour: string | null } | null {
  const model = app.readModel.get();
  if (kind === 'project') {
    const p = model.projects.find((x) => x.project.id === id)?.project;
    return p ? { name: p.name, colour: p.color } : null;
  }
  const l = model.lists.find((x) => x.list.id === id)?.list;
  return l ? { name: l.title, colour: l.color } : null;
}

export function NavColourPopover({ app }: { readonly app: WorkspaceApp }) {
  const ui = useUiState(app);
  const o = ui.overlay as ColourOverlay | null;
  if (o?.type !== 'colourPicker' || (o.kind !== 'project' && o.kind !== 'list')) return null;
  const entry = entryColour(app, o.kind, o.arg);
  if (!entry) return null;
  return <ColourBody key={`${o.kind}:${o.arg}`} app={app} overlay={o} name={entry.name} colour={entry.colour} />;
}

function ColourBody(p: { readonly app: WorkspaceApp; readonly overlay: ColourOverlay; readonly name: string; readonly colour: string | null }) {
  const { tt } = useI18n();
  const { app, overlay } = p;
  const [value, setValue] = useState<string | null>(p.colour === null ? null : colourSlot(p.colour));
  const chosen = useRef(value);
  const apply = (slot: string | null) => {
    closeOverlayOf(app, 'colourPicker');
    if (slot === (p.colour === null ? null : colourSlot(p.colour))) return;
    void setNavColour(app, overlay.kind, overlay.arg, slot);
  };
  return (
    <Popover anchor={overlay.anchor ?? `nav-${overlay.arg}`} label="ws.colour" onClose={() => closeOverlayOf(app, 'colourPicker')}>
      <div className="colour-pop" onClick={(e) => {
        // A click applies once the picker has taken the choice; arrow keys only move it.
        if ((e.target as Element).closest('.swatch')) apply(chosen.current);
      }} onKeyDown={(e) => {
        if (e.key !== 'Enter') return;
        e.preventDefault();
        apply(chosen.current);
      }}>
        <p className="colour-pop__label">{tt('colour.for', { name: p.name })}</p>
        <ColourPicker value={value} none label={tt('colour.for', { name: p.name })} onValueChange={(v) => {
          chosen.current = v;
          setValue(v);
        }} />
        <p className="colour-pop__note">{tt('colour.note')}</p>
      </div>
    </Popover>
  );
}
