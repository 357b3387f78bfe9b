// What the list views ask of a list's share: who else would lose it, and
// stopping it before the owner deletes the list.
import type { WorkspaceModel } from '../commands/read-model/workspace-model';
import { sharingStoreOf } from './sharing-store';

const attempts = 5;

const bound = (app: object): boolean => {
  try {
    sharingStoreOf(app).transport();
    return true;
  } catch {
    return false;
  }
};

/** The read model holds the list's own share with the user as its owner. */
export function isListOwner(app: { readonly readModel: { get(): Pick<WorkspaceModel, 'access'> } }, listId: string): boolean {
  return app.readModel.get().access.shares.listRole.get(listId) === 'owner';
}

/** Loads the list's share for its owner once a client is bound. */
export async function loadShareMembers(app: object, entityId: string, isOwner: boolean): Promise<void> {
  if (isOwner && bound(app)) await sharingStoreOf(app).load(entityId);
}

/** The names of the members besides the user and the owner, for a warning before deleting; null when nobody is shown. */
export function shareMemberNames(app: object, entityId: string): string[] | null {
  const view = sharingStoreOf(app).view(entityId);
  if (view?.status !== 'ready' || view.state.ended) return null;
  return view.state.members.filter((m) => !m.you && m.role !== 'owner').map((m) => m.name);
}

/** Stops the owner's share of a list about to be deleted; true when nothing stays shared. */
export async function stopListShare(app: object, entityId: string, isOwner: boolean): Promise<boolean> {
  if (!isOwner || !bound(app)) return true;
  const store = sharingStoreOf(app);
  for (let attempt = 0; attempt < attempts; attempt += 1) {
    await store.load(entityId);
    const view = store.view(entityId);
    if (view?.status === 'error') return view.kind === 'notFound';
    if (view?.status !== 'ready') continue;
    if (view.state.ended) return true;
    if (view.state.role !== 'owner') return false;
    try {
      await store.transport().stop(view.state.shareId);
    } catch {
      return false;
    }
    await store.sync()?.closeChannel(view.state.shareId);
    store.patch(entityId, (s) => ({ ...s, ended: true }));
    return true;
  }
  return false;
}
