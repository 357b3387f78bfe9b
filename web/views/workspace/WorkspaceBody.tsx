// The workspace view: the sidebar beside the page of the current list, or the
// locked view when the project in scope is locked.
import type { ReactNode } from 'react';
import { useApp } from '../../app/AppRoot';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { LockedProjectView } from '../unlock/LockedProjectView';
import { setWorkspaceScope } from './workspace-app';
import { WorkspaceNav } from './WorkspaceNav';

export function WorkspaceBody({ page }: { readonly page: ReactNode }) {
  const app = useApp();
  const scope = useUiState(app).scope;
  const model = useReadModelState(app).model;
  const locked = scope === null ? undefined : model.projects.find((p) => p.project.id === scope && p.hidden);
  return (
    <div className="ws">
      <WorkspaceNav app={app} />
      {locked
        ? <LockedProjectView project={{ name: locked.project.name, color: locked.project.color ?? null }} onShowAll={() => setWorkspaceScope(app, null)} />
        : page}
    </div>
  );
}
