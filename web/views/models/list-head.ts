// A list's head as every surface that names a list shows it: its title, colour
// slot and the user's share role, or why the list cannot be shown.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { roleOfList, type ShareRole } from '../../core/access/share-index';
import { isColourSlot, type ColourSlot } from './colour-slot';

export type ListHeadFacts = { readonly listId: string; readonly title: string; readonly slot: ColourSlot | null; readonly role: ShareRole };

export type ListHead =
  | { readonly kind: 'missing'; readonly listId: string }
  | ({ readonly kind: 'locked' } & ListHeadFacts)
  | ({ readonly kind: 'list' } & ListHeadFacts);

/** Missing when there is no such list or it was deleted, locked while the lock hides it. */
export function listHeadOf(model: WorkspaceModel, listId: string): ListHead {
  const entry = model.lists.find((l) => l.list.id === listId);
  if (entry === undefined || (entry.list.deletedAt ?? null) !== null) return { kind: 'missing', listId };
  const colour = entry.list.color;
  const facts = { listId, title: entry.list.title, slot: isColourSlot(colour) ? colour : null, role: roleOfList(listId, model.access.shares) };
  return entry.hidden ? { kind: 'locked', ...facts } : { kind: 'list', ...facts };
}
