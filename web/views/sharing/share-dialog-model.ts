// What the share dialog shows for a share view, and the pieces its parts
// compute from the share state: who is listed, who a confirmation names,
// how many people a stop reaches and which message form to use.
import type { MemberView, PendingView, ShareState } from '../../sharing/share-state';
import type { ShareView } from '../../sharing/sharing-store';

export type ShareDialogKind = 'needsAccount' | 'wait' | 'notShared' | 'error' | 'owner' | 'member';

/** The dialog for the window's open source and the entity's share view. */
export function shareDialogKind(source: string, view: ShareView | null): ShareDialogKind {
  if (source === 'device') return 'needsAccount';
  if (view === null || view.status === 'loading') return 'wait';
  if (view.status === 'error') return view.kind === 'notFound' ? 'notShared' : 'error';
  if (view.state.ended) return 'notShared';
  return view.state.role === 'owner' ? 'owner' : 'member';
}

export type ConfirmKind = 'stop' | 'leave' | 'remove';
export type ConfirmArg = { readonly kind: ConfirmKind; readonly rest: string };
const confirmKinds: readonly string[] = ['stop', 'leave', 'remove'];

/** "stop:", "leave:" or "remove:" followed by a non-empty rest; anything else is null. */
export function parseConfirmArg(arg: unknown): ConfirmArg | null {
  if (typeof arg !== 'string') return null;
  const colon = arg.indexOf(':');
  if (colon <= 0) return null;
  const kind = arg.slice(0, colon);
  const rest = arg.slice(colon + 1);
  return rest !== '' && confirmKinds.includes(kind) ? { kind: kind as ConfirmKind, rest } : null;
}

/** Members with the owner first, the others in the state's order. */
export function peopleOf(state: ShareState): readonly MemberView[] {
  return [...state.members.filter((m) => m.role === 'owner'), ...state.members.filter((m) => m.role !== 'owner')];
}

/** The count beside "People with access": members, plus pending invitations for the owner. */
export function peopleCount(state: ShareState): number {
  return state.members.length + (state.role === 'owner' ? state.pending.length : 0);
}

/** Everyone a stop takes access from: members other than the owner and pending invitations. */
export function stopReach(state: ShareState): number {
  return state.members.filter((m) => m.role !== 'owner').length + state.pending.length;
}

export type Removal = { readonly kind: 'member'; readonly member: MemberView } | { readonly kind: 'pending'; readonly pending: PendingView };

/** A member other than the owner or a pending invitation named by user id or code. */
export function removalOf(state: ShareState, who: string): Removal | null {
  const member = state.members.find((m) => m.userId === who && m.role !== 'owner');
  if (member) return { kind: 'member', member };
  const pending = state.pending.find((p) => p.code === who);
  return pending ? { kind: 'pending', pending } : null;
}

export const ownerOf = (state: ShareState): MemberView | null => state.members.find((m) => m.role === 'owner') ?? null;

/** The first key the catalogue has of key.kind.f, key.kind, key.f and key. */
export function formKey(has: (key: string) => boolean, key: string, kind: string | null, gender: string | null): string {
  const feminine = gender === 'feminine';
  const tries = [kind && feminine ? `${key}.${kind}.f` : null, kind ? `${key}.${kind}` : null, feminine ? `${key}.f` : null];
  return tries.find((k): k is string => k !== null && has(k)) ?? key;
}

export type Expiry = { readonly kind: 'never' } | { readonly kind: 'today' } | { readonly kind: 'date'; readonly at: Date };

/** How a code's expiry reads: never, today (the local day of `now`), or a date. */
export function expiryOf(expiresAt: string | null, now: Date): Expiry {
  if (expiresAt === null || expiresAt === '') return { kind: 'never' };
  const at = new Date(expiresAt);
  if (Number.isNaN(at.getTime())) return { kind: 'never' };
  const sameDay = at.getFullYear() === now.getFullYear() && at.getMonth() === now.getMonth() && at.getDate() === now.getDate();
  return sameDay ? { kind: 'today' } : { kind: 'date', at };
}
