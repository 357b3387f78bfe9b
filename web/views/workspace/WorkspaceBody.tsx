// The workspace view: the sidebar beside the page of the current list.
import type { ReactNode } from 'react';
import { useApp } from '../../app/AppRoot';
import { WorkspaceNav } from './WorkspaceNav';

export function WorkspaceBody({ page }: { readonly page: ReactNode }) {
  const app = useApp();
  return (
    <div className="ws">
      <WorkspaceNav app={app} />
      {page}
    </div>
  );
}
