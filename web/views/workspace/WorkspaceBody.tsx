// The workspace view: the sidebar beside the page of the current list, or the
// locked view when the project in scope is locked.
import type { ReactNode } from 'react';
import { useApp } from '../../app/AppRoot';
import { LockedScopeGate } from './LockedScopeGate';
import { WorkspaceNav } from './WorkspaceNav';

export function WorkspaceBody({ page }: { readonly page: ReactNode }) {
  const app = useApp();
  return (
    <div className="ws">
      <WorkspaceNav app={app} />
      <LockedScopeGate>{page}</LockedScopeGate>
    </div>
  );
}
