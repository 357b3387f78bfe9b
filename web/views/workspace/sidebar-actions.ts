// What the sidebar's menu items do: open a dialog or popover, start a
// rename, move one place, lock, or open the sticky note.
import { lockWorkspaceItem } from '../../app/data/workspace-lock';
import { moveNavEntry } from '../models/nav-move';
import { listActionAllowed, type ProjectAction } from './sidebar-menus';
import { openStickyFor, prepareWorkspace, type WorkspaceApp } from './workspace-app';

export type NavKind = 'project' | 'list';

/** Opens an entry's menu at its row, or at the pointer. */
export function openRowMenu(app: WorkspaceApp, kind: NavKind, id: string, at: { x: number; y: number } | null): void {
  app.ui.patch({ overlay: { type: 'menu', menu: kind, arg: id, anchor: `nav-${id}`, ...(at ? { anchorPoint: at } : {}) } });
}

/** The keys of a project or list row, for its section's tree. */
export function entryKeyActions(app: WorkspaceApp, kind: NavKind, activate: (id: string) => void, fixed: (id: string) => boolean) {
  return {
    fixed,
    activate,
    move: (id: string, direction: 'up' | 'down') => void moveNavEntry(navMover(app), { kind, id, direction }),
    rename: (id: string) => void runNavAction(app, kind, id, kind === 'project' ? 'renameProject' : 'renameList'),
    remove: (id: string) => void runNavAction(app, kind, id, kind === 'project' ? 'deleteProjectDialog' : 'deleteListDialog'),
    menu: (id: string) => openRowMenu(app, kind, id, null),
  };
}

/** A project or list dropped before or after another. */
export function reorderEntry(app: WorkspaceApp, kind: NavKind) {
  return (drop: { id: string; targetId: string; zone: 'before' | 'after' }) =>
    void prepareWorkspace(app).then(() => app.commands.run('nav.reorder', { kind, ...drop }));
}

export function navMover(app: WorkspaceApp) {
  return {
    readModel: app.readModel,
    prepareNav: () => prepareWorkspace(app),
    commands: app.commands,
    ui: { setState: (patch: Record<string, unknown>) => app.ui.patch(patch) },
  };
}

async function lockItem(app: WorkspaceApp, id: string): Promise<void> {
  app.ui.patch({ overlay: null });
  await prepareWorkspace(app);
  if ((await lockWorkspaceItem(app, id)) === 'need-pin') app.ui.patch({ overlay: { type: 'setPinFirst', arg: id } });
}

function hiddenOf(app: WorkspaceApp, kind: NavKind, id: string): boolean {
  const model = app.readModel.get();
  return kind === 'project' ? model.projects.some((p) => p.project.id === id && p.hidden) : model.lists.some((l) => l.list.id === id && l.hidden);
}

/** Runs a project menu action; an unknown project does nothing. */
export async function runProjectAction(app: WorkspaceApp, id: string, action: string): Promise<void> {
  if (!app.readModel.get().projects.some((p) => p.project.id === id)) return;
  return runEntryAction(app, 'project', id, action);
}

/** Runs a list menu action; a list the user only views performs just its moves, the sticky note and leaving. */
export async function runListAction(app: WorkspaceApp, id: string, action: string, arg?: string): Promise<void> {
  const entry = app.readModel.get().lists.find((l) => l.list.id === id);
  const role = entry ? app.readModel.get().access.shares.listRole.get(id) ?? null : null;
  if (!entry || !listActionAllowed(role, action)) return;
  return runEntryAction(app, 'list', id, action, arg);
}

/** Either kind's action, for callers that hold the kind as data. */
export function runNavAction(app: WorkspaceApp, kind: NavKind, id: string, action: string, arg?: string): Promise<void> {
  return kind === 'project' ? runProjectAction(app, id, action) : runListAction(app, id, action, arg);
}

async function runEntryAction(app: WorkspaceApp, kind: NavKind, id: string, action: string, arg?: string): Promise<void> {
  const overlay = (type: string, extra: Record<string, unknown> = {}) => app.ui.patch({ overlay: { type, arg: id, ...extra } });
  switch (action as ProjectAction | 'renameList' | 'openSticky' | 'shareConfirm' | 'deleteListDialog') {
    case 'renameProject':
    case 'renameList':
      app.ui.patch({ overlay: null, renaming: id, nameDraft: null });
      return;
    case 'colourPicker': return overlay('colourPicker', { kind, anchor: `nav-${id}` });
    case 'assignDialog': return overlay('assign');
    case 'shareDialog': return overlay('share');
    case 'shareConfirm': return app.ui.patch({ overlay: { type: 'shareConfirm', arg: arg ?? `leave:${id}` } });
    case 'navMoveUp':
    case 'navMoveDown':
      await moveNavEntry(navMover(app), { kind, id, direction: action === 'navMoveUp' ? 'up' : 'down' });
      return;
    case 'lockList': return lockItem(app, id);
    case 'removeLockDialog': return app.ui.patch({ overlay: { type: 'pinRemoveLock', arg: `x:${id}` } });
    case 'unlockDialog': return app.ui.patch({ overlay: { type: 'unlock' } });
    case 'deleteProjectDialog':
    case 'deleteListDialog': {
      const type = kind === 'project' ? 'deleteProject' : 'deleteList';
      // A hidden entry asks to unlock first; the unlock continues with the delete.
      if (hiddenOf(app, kind, id)) return app.ui.patch({ overlay: { type: 'unlock', then: { type, arg: id } } });
      return overlay(type);
    }
    case 'openSticky': return openStickyFor(app, id);
  }
}
