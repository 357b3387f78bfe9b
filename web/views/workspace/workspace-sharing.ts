// The delete dialogs' view of the lists the user shares: who else would lose
// them, and ending the share before the delete.
import { isListOwner, loadShareMembers, shareMemberNames, stopListShare } from '../../sharing/list-share';
import { sharingStoreOf } from '../../sharing/sharing-store';
import type { WorkspaceSharing } from './delete-flow';
import type { WorkspaceApp } from './workspace-app';

const made = new WeakMap<object, WorkspaceSharing>();

/** One per app object, so the dialogs keep the same value across renders. */
export function workspaceSharingOf(app: WorkspaceApp): WorkspaceSharing {
  const known = made.get(app);
  if (known) return known;
  const owned = (kind: 'list' | 'project', id: string) => kind === 'list' && isListOwner(app, id);
  const sharing: WorkspaceSharing = {
    // Names arrive once the share loads; until then the list still counts as shared.
    ownedShare: (kind, id) => (owned(kind, id) ? (shareMemberNames(app, id) ?? []) : null),
    endShare: (kind, id) => stopListShare(app, id, owned(kind, id)),
    load: (kind, id) => loadShareMembers(app, id, owned(kind, id)),
    subscribe: (listener) => sharingStoreOf(app).subscribe(listener),
  };
  made.set(app, sharing);
  return sharing;
}
