// The host of the workspace dialogs: renders the one the overlay names,
// computed from the read model; a stale subject renders nothing.
import { useEffect } from 'react';
import { useApp } from '../../app/AppRoot';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { DeleteListDialog, DeleteProjectDialog } from './DeleteDialogs';
import type { WorkspaceSharing } from './delete-flow';
import { workspaceDialogOf } from './dialog-overlay';
import { NewListDialog, SetPinDialog } from './FormDialogs';
import { AssignDialog, MoveDialog } from './PickDialogs';
import { NavColourPopover, SidebarMenu } from './SidebarMenus';
import { workspaceDialogModel } from './workspace-dialog-model';
import { closeOverlayOf, prepareWorkspace, type WorkspaceApp } from './workspace-app';
import { workspaceSharingOf } from './workspace-sharing';

export type WorkspaceDialogsProps = {
  readonly app: WorkspaceApp;
  readonly sharing?: WorkspaceSharing;
  readonly afterMove?: () => void;
};

export function WorkspaceDialogs({ app, sharing = workspaceSharingOf(app), afterMove }: WorkspaceDialogsProps) {
  const ui = useUiState(app);
  const rm = useReadModelState(app);
  const overlay = workspaceDialogOf(ui.overlay);
  const open = overlay !== null;
  // While a dialog is open its commands are registered.
  useEffect(() => {
    if (open) void prepareWorkspace(app);
  }, [app, open]);
  if (!overlay) return null;
  const key = `${overlay.type}:${overlay.arg}`;
  if (overlay.type === 'deleteList') return <DeleteListDialog key={key} app={app} overlay={overlay} sharing={sharing} />;
  if (overlay.type === 'deleteProject') return <DeleteProjectDialog key={key} app={app} overlay={overlay} sharing={sharing} />;
  const selected = ui.selectMode ? [...ui.selection] : [];
  const model = workspaceDialogModel({ model: rm.model, overlay, scope: ui.scope, noProjects: ui.noProjects, selected });
  if (!model) {
    // The subject is gone: the dialog closes rather than act on nothing.
    queueMicrotask(() => closeOverlayOf(app, overlay.type));
    return null;
  }
  switch (model.kind) {
    case 'assign':
    case 'chooseLists': return <AssignDialog key={key} app={app} model={model} overlay={overlay} />;
    case 'move': return <MoveDialog key={key} app={app} model={model} overlay={overlay} afterMove={afterMove} />;
    case 'setPinFirst': return <SetPinDialog key={key} app={app} model={model} overlay={overlay} />;
    case 'newList': return <NewListDialog key={key} app={app} model={model} overlay={overlay} />;
    default: return null;
  }
}

/** The dialogs of the window's app, as one of the window's registered overlays. */
export function WorkspaceDialogsHost() {
  return <WorkspaceDialogs app={useApp()} />;
}

/** The sidebar's menus and colour popover; the main window's dialogs come from its registry. */
export function WorkspaceNavMenus({ app }: { readonly app: WorkspaceApp }) {
  return (
    <>
      <SidebarMenu app={app} />
      <NavColourPopover app={app} />
    </>
  );
}

/** Every floating layer the workspace sidebar opens. */
export function WorkspaceOverlays({ app }: { readonly app: WorkspaceApp }) {
  return (
    <>
      <WorkspaceNavMenus app={app} />
      <WorkspaceDialogs app={app} />
    </>
  );
}
