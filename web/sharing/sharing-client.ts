// The share dialog's client: a share's state, creating one, inviting,
// roles, removing, invite codes and stopping.
import { z } from 'zod';
import { shareRoutePath } from './share-routes';
import {
  inviteCodeAnswerSchema, pendingInviteSchema, shareInviteListSchema, shareMemberListSchema, shareSchema,
  type InviteCodeAnswer, type InviteRole, type PendingInvite, type Share, type ShareEntity, type ShareRole,
} from './share-records';
import { codeView, memberView, pendingView, type ShareState } from './share-state';
import { answerBody, sharingCall } from './sharing-answers';
import { SharingError } from './sharing-errors';
import type { ShareRequester } from './share-request';

/** A share of the device's cache of shares. */
export type CachedShare = { readonly id: string; readonly entity: ShareEntity; readonly entityId: string; readonly title: string; readonly role: string };
/** The local data the client reads and writes: the cache of shares and the lists and projects. */
export type SharingCache = {
  /** The newest active cached share of the list or project, or null. */
  readonly activeShareOf: (entityId: string) => Promise<CachedShare | null>;
  /** The list or project when exactly one live row has that id. */
  readonly rootOf: (entityId: string) => Promise<{ readonly entity: ShareEntity; readonly title: string } | null>;
  /** Writes a share the server answered into the cache as active. */
  readonly remember: (share: Share) => Promise<void>;
};

export type CodeRequest = { readonly role: InviteRole; readonly maxUses: number | null; readonly expiresAt: string | null; readonly email: string | null };

export type SharingClient = {
  load(entityId: string): Promise<ShareState>;
  create(entityId: string): Promise<ShareState>;
  invite(shareId: string, email: string, role: InviteRole): Promise<PendingInvite>;
  setRole(shareId: string, userId: string, role: InviteRole): Promise<void>;
  removeMember(shareId: string, userId: string): Promise<void>;
  createCode(shareId: string, request: CodeRequest): Promise<InviteCodeAnswer>;
  revokeInvite(shareId: string, code: string, keepalive?: boolean): Promise<void>;
  stop(shareId: string): Promise<void>;
};

export type SharingClientOptions = {
  readonly request: ShareRequester;
  readonly cache: SharingCache;
  /** The subject of the current access token, read afresh at each call. */
  readonly currentUserId: () => Promise<string | null>;
};

const failed = () => new SharingError('failed');
const roleOfCache = (role: string): ShareRole => (role === 'owner' || role === 'viewer' ? role : 'editor');

async function stateOf(options: SharingClientOptions, found: CachedShare): Promise<ShareState> {
  const role = roleOfCache(found.role);
  const id = found.id;
  const members = answerBody(await sharingCall(options.request, { method: 'GET', path: shareRoutePath('listMembers', { id }) }), shareMemberListSchema, failed);
  const invites =
    role === 'owner'
      ? answerBody(await sharingCall(options.request, { method: 'GET', path: shareRoutePath('listInvites', { id }) }), shareInviteListSchema, failed)
      : [];
  const userId = await options.currentUserId();
  return {
    shareId: id,
    entity: found.entity,
    entityId: found.entityId,
    title: found.title,
    role,
    members: members.map((m) => memberView(m, userId)),
    pending: invites.filter((i) => i.kind === 'email').map(pendingView),
    codes: invites.filter((i) => i.kind === 'code').map(codeView),
    ended: false,
  };
}

async function create(options: SharingClientOptions, entityId: string): Promise<ShareState> {
  const root = await options.cache.rootOf(entityId).catch(() => null);
  if (root === null) throw new SharingError('offline');
  const userId = await options.currentUserId();
  const answer = await sharingCall(options.request, { method: 'POST', path: shareRoutePath('createShare'), body: { entity: root.entity, entityId, title: root.title } });
  const share = answerBody(answer, shareSchema, failed);
  await options.cache.remember(share);
  const owner = memberView(
    { userId: share.owner.userId, email: share.owner.email, displayName: share.owner.displayName, username: '', role: 'owner', status: 'active', grammaticalGender: share.owner.grammaticalGender },
    userId,
  );
  return { shareId: share.id, entity: share.entity, entityId: share.entityId, title: share.title, role: 'owner', members: [owner], pending: [], codes: [], ended: false };
}

const nothing = z.unknown();

export function createSharingClient(options: SharingClientOptions): SharingClient {
  const send = async (method: string, path: string, body?: unknown, keepalive?: boolean) => {
    answerBody(await sharingCall(options.request, { method, path, body, keepalive }), nothing, failed);
  };
  return {
    async load(entityId) {
      const found = await options.cache.activeShareOf(entityId);
      if (found === null) throw new SharingError('notFound');
      return stateOf(options, found);
    },
    create: (entityId) => create(options, entityId),
    async invite(id, email, role) {
      const answer = await sharingCall(options.request, { method: 'POST', path: shareRoutePath('inviteByEmail', { id }), body: { email, role } });
      return answerBody(answer, pendingInviteSchema, failed);
    },
    setRole: (id, userId, role) => send('PATCH', shareRoutePath('changeRole', { id, userId }), { role }),
    removeMember: (id, userId) => send('DELETE', shareRoutePath('removeMember', { id, userId })),
    async createCode(id, request) {
      const body: Record<string, unknown> = { role: request.role, maxUses: request.maxUses, expiresAt: request.expiresAt };
      if (request.email !== null) body.email = request.email;
      const answer = await sharingCall(options.request, { method: 'POST', path: shareRoutePath('createInvite', { id }), body });
      return answerBody(answer, inviteCodeAnswerSchema, failed);
    },
    revokeInvite: (id, code, keepalive) => send('DELETE', shareRoutePath('revokeInvite', { id, code }), undefined, keepalive),
    stop: (id) => send('DELETE', shareRoutePath('stopShare', { id })),
  };
}
