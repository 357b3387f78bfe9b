// The app object as the workspace sidebar and dialogs use it, and the one
// place their command families get registered.
import { ensureFamily } from '../../commands/runtime-of';
import type { AppContainer } from '../../app/app';
import { ensureD031Commands, NAV_COMMANDS } from '../../commands/families/workspace-family';

export type WorkspaceApp = AppContainer;

/** Registers the sidebar's and the dialogs' commands once per window and loads the data they read. */
export async function prepareWorkspace(app: WorkspaceApp): Promise<void> {
  ensureFamily(app.commands, NAV_COMMANDS);
  ensureD031Commands(app.commands, app.session);
  await app.data.load();
}

export function closeOverlayOf(app: WorkspaceApp, type: string): void {
  const overlay = app.ui.get().overlay;
  if (overlay?.type === type) app.ui.patch({ overlay: null });
}

/** Merges `patch` into the overlay while it is still of `type` (busy, error). */
export function patchOverlay(app: WorkspaceApp, type: string, patch: Record<string, unknown>): void {
  const now = app.ui.get().overlay;
  if (now?.type === type) app.ui.patch({ overlay: { ...now, ...patch } });
}

/** The workspace's scope: the route keeps it, and a list outside the new project gives way to "all". */
export function setWorkspaceScope(app: WorkspaceApp, projectId: string | null): void {
  const route = app.router.current;
  const model = app.readModel.get();
  let next: Record<string, unknown> = { ...route };
  if (route.view === 'workspace' && 'list' in route && route.list !== 'all' && projectId !== null) {
    const entry = model.lists.find((l) => l.list.id === route.list);
    if (!entry?.projectIds.includes(projectId)) next = { ...next, list: 'all' };
  }
  const { scope: _old, ...rest } = next;
  app.router.navigate((projectId === null ? rest : { ...rest, scope: projectId }) as never);
  app.ui.patch({ scope: projectId, overlay: null });
}

export function openList(app: WorkspaceApp, listId: string): void {
  const scope = app.ui.get().scope;
  app.router.navigate((scope ? { view: 'workspace', list: listId, scope } : { view: 'workspace', list: listId }) as never);
}

/** Opens a sticky window for the list; until the host opens role windows this reports the generic error. */
export async function openStickyFor(app: WorkspaceApp, listId: string | null): Promise<void> {
  app.ui.patch({ overlay: null });
  try {
    await app.platform.windows.open(listId === null ? 'stickyNext' : 'sticky', listId === null ? {} : { id: listId }, { focus: true });
  } catch {
    app.feedback.toast({ key: 'admin.err.generic', tone: 'warning' });
  }
}
