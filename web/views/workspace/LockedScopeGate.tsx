// The workspace page behind the scope's lock: while the project in scope is
// hidden by the PIN lock, its locked screen stands in for the page.
import type { ReactNode } from 'react';
import { useApp } from '../../app/AppRoot';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { LockedProjectView } from '../unlock/LockedProjectView';
import { setWorkspaceScope } from './workspace-app';

export function LockedScopeGate({ children }: { readonly children: ReactNode }) {
  const app = useApp();
  const scope = useUiState(app).scope;
  const model = useReadModelState(app).model;
  const locked = scope === null ? undefined : model.projects.find((p) => p.project.id === scope && p.hidden);
  if (!locked) return children;
  return <LockedProjectView project={{ name: locked.project.name, color: locked.project.color ?? null }} onShowAll={() => setWorkspaceScope(app, null)} />;
}
