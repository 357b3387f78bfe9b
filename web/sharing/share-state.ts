// What the share dialog of one list or project shows, built from the
// server's members and invites.
import { avatarSlotFor, initialsOf } from '../accounts/account-identity';
import type { ListColour } from '../commands/families/colours';
import type { GrammaticalGender, InviteRole, PendingInvite, ShareEntity, ShareInvite, ShareMember, ShareRole } from './share-records';

export type MemberView = {
  readonly userId: string;
  readonly name: string;
  readonly email: string;
  readonly role: ShareRole;
  readonly gender: GrammaticalGender;
  readonly slot: ListColour;
  readonly initials: string;
  readonly you: boolean;
};
export type PendingView = { readonly code: string; readonly email: string; readonly role: InviteRole; readonly expiresAt: string; readonly accountExists?: boolean };
export type CodeView = {
  readonly code: string;
  readonly role: InviteRole;
  readonly used: number;
  readonly maxUses: number | null;
  readonly expiresAt: string | null;
  readonly email: string | null;
};

export type ShareState = {
  readonly shareId: string;
  readonly entity: ShareEntity;
  readonly entityId: string;
  readonly title: string;
  readonly role: ShareRole;
  readonly members: readonly MemberView[];
  readonly pending: readonly PendingView[];
  readonly codes: readonly CodeView[];
  readonly ended: boolean;
};

export function memberView(member: ShareMember, currentUserId: string | null): MemberView {
  const name = member.displayName || member.email || member.username;
  return {
    userId: member.userId,
    name,
    email: member.email ?? '',
    role: member.role,
    gender: member.grammaticalGender,
    slot: avatarSlotFor(member.userId),
    initials: initialsOf(name),
    you: member.userId === currentUserId,
  };
}

export function pendingView(invite: PendingInvite | ShareInvite): PendingView {
  const view = { code: invite.code, email: invite.email ?? '', role: invite.role, expiresAt: invite.expiresAt ?? '' };
  return invite.accountExists === undefined ? view : { ...view, accountExists: invite.accountExists };
}

export function codeView(invite: { readonly code: string; readonly role: InviteRole; readonly uses: number; readonly maxUses: number | null; readonly expiresAt: string | null; readonly email: string | null }): CodeView {
  return { code: invite.code, role: invite.role, used: invite.uses, maxUses: invite.maxUses, expiresAt: invite.expiresAt, email: invite.email };
}
