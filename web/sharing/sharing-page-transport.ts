// The sharing page's transport: the invitations to the user, what others
// share with them and what they share, and accepting, declining and joining.
import { z } from 'zod';
import { avatarSlotFor, initialsOf } from '../accounts/account-identity';
import type { ListColour } from '../commands/families/colours';
import { shareRoutePath } from './share-routes';
import { shareInvitationListSchema, shareListingListSchema, shareMemberListSchema, type GrammaticalGender, type InviteRole, type ShareEntity, type ShareListing, type ShareRole } from './share-records';
import { answerBody, pageCall, pageKindOf } from './sharing-answers';
import { errorCodeOf, SharingPageError } from './sharing-errors';
import type { ShareRequester } from './share-request';

export type InvitationView = {
  readonly code: string;
  readonly fromName: string;
  readonly fromGender: GrammaticalGender;
  readonly fromSlot: ListColour;
  readonly fromInitials: string;
  readonly entity: ShareEntity;
  readonly title: string;
  readonly role: InviteRole;
  readonly sentAt: string;
};
export type SharedWithYouView = {
  readonly entityId: string;
  readonly entity: ShareEntity;
  readonly title: string;
  readonly role: ShareRole;
  readonly ownerName: string;
  readonly ownerGender: GrammaticalGender;
  readonly slot: ListColour;
};
export type Avatar = { readonly slot: ListColour; readonly initials: string };
export type YourShareView = {
  readonly entityId: string;
  readonly entity: ShareEntity;
  readonly title: string;
  readonly membersN: number;
  readonly codesN: number;
  readonly slot: ListColour;
  readonly members: readonly Avatar[];
};
export type SharingPageData = { readonly invitations: readonly InvitationView[]; readonly sharedWithYou: readonly SharedWithYouView[]; readonly yourShares: readonly YourShareView[] };

/** A live local list or project: its title (a project's name) and colour. */
export type LocalRoot = { readonly title: string; readonly slot: ListColour };
export type LocalRoots = (entity: ShareEntity, entityId: string) => Promise<LocalRoot | null>;

export type SharingPageTransport = {
  load(): Promise<SharingPageData>;
  accept(code: string): Promise<void>;
  decline(code: string): Promise<void>;
  undecline(code: string): Promise<void>;
  /** The joined share's title, or null (also when the user was already a member). */
  join(code: string): Promise<string | null>;
};

const failed = () => new SharingPageError('failed');
const nothing = z.unknown();
const joinedSchema = z.object({ title: z.string() }).passthrough();

async function avatarsOf(request: ShareRequester, id: string): Promise<Avatar[]> {
  try {
    const answer = await request({ method: 'GET', path: shareRoutePath('listMembers', { id }) });
    const members = answer.status === 200 ? shareMemberListSchema.safeParse(answer.body) : null;
    if (!members?.success) return [];
    return members.data.map((m) => ({ slot: avatarSlotFor(m.userId), initials: initialsOf(m.displayName || m.email || m.username) }));
  } catch {
    return [];
  }
}

async function rootOf(roots: LocalRoots, share: ShareListing): Promise<LocalRoot> {
  const local = await roots(share.entity, share.entityId).catch(() => null);
  return local ?? { title: share.title, slot: 'gray' };
}

async function load(request: ShareRequester, roots: LocalRoots): Promise<SharingPageData> {
  const invitations = answerBody(await pageCall(request, { method: 'GET', path: shareRoutePath('listInvitations') }), shareInvitationListSchema, failed);
  const shares = answerBody(await pageCall(request, { method: 'GET', path: shareRoutePath('listShares') }), shareListingListSchema, failed);
  const sharedWithYou: SharedWithYouView[] = [];
  const yourShares: YourShareView[] = [];
  for (const share of shares) {
    const root = await rootOf(roots, share);
    const base = { entityId: share.entityId, entity: share.entity, title: root.title, slot: root.slot };
    if (share.role === 'owner') {
      yourShares.push({ ...base, membersN: share.memberCount, codesN: share.inviteCodeCount ?? 0, members: await avatarsOf(request, share.id) });
    } else {
      sharedWithYou.push({ ...base, role: share.role, ownerName: share.owner.displayName || share.owner.email || '', ownerGender: share.owner.grammaticalGender });
    }
  }
  return {
    invitations: invitations.map((i) => {
      const fromName = i.inviter.displayName || i.inviter.email || '';
      return {
        code: i.code, fromName, fromGender: i.inviter.grammaticalGender, fromSlot: avatarSlotFor(i.inviter.email || fromName), fromInitials: initialsOf(fromName),
        entity: i.entity, title: i.title, role: i.role, sentAt: i.invitedAt,
      };
    }),
    sharedWithYou,
    yourShares,
  };
}

async function join(request: ShareRequester, code: string): Promise<string | null> {
  let answer;
  try {
    answer = await request({ method: 'POST', path: shareRoutePath('joinByCode'), body: { code } });
  } catch {
    throw new SharingPageError('offline');
  }
  if (answer.status === 409 && errorCodeOf(answer.body) === 'already_member') return null;
  const kind = pageKindOf(answer);
  if (kind !== null) throw new SharingPageError(kind);
  const joined = joinedSchema.safeParse(answer.body);
  return joined.success ? joined.data.title : null;
}

export function createSharingPageTransport(request: ShareRequester, roots: LocalRoots): SharingPageTransport {
  const post = async (path: string) => void answerBody(await pageCall(request, { method: 'POST', path }), nothing, failed);
  return {
    load: () => load(request, roots),
    accept: (code) => post(shareRoutePath('acceptInvitation', { code })),
    decline: (code) => post(shareRoutePath('declineInvitation', { code })),
    undecline: (code) => post(shareRoutePath('undeclineInvitation', { code })),
    join: (code) => join(request, code),
  };
}
