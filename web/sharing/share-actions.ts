// What the share dialog does for the owner and the members: share, invite,
// change roles, remove, create and copy codes, stop and leave. Each answers
// a result the dialog shows; failures the person can do nothing about show
// the generic error toast.
import type { FeedbackStore } from '../commands/feedback-store';
import { formatInviteCode, inviteExpiresAt, type InviteExpiryChoice } from './invite-codes';
import type { InviteRole } from './share-records';
import { nameParam, plausibleEmail } from './share-names';
import { codeView, pendingView, type CodeView, type PendingView, type ShareState } from './share-state';
import { SharingError } from './sharing-errors';
import { sharingStoreOf } from './sharing-store';

export type SharingApp = {
  readonly feedback: Pick<FeedbackStore, 'toast' | 'error'>;
  readonly platform: { readonly clipboard: { writeText(text: string): Promise<{ readonly ok: boolean }> }; readonly clock: { now(): Date } };
  /** The window's language, for a parameter that is itself a message. */
  readonly settings: { readonly i18n: { get(): { tt(key: string): string } } };
};

type Failure<E extends string> = { readonly ok: false; readonly error: E };
const fail = <E extends string>(error: E): Failure<E> => ({ ok: false, error });
const kindOf = (error: unknown) => (error instanceof SharingError ? error.kind : 'failed');
const generic = (app: SharingApp) => void app.feedback.error({ key: 'admin.err.generic' });

const inFlight = new WeakMap<object, Map<string, Promise<{ ok: true } | Failure<'emailUnverified' | 'failed'>>>>();

export function createShare(app: SharingApp, entityId: string): Promise<{ ok: true } | Failure<'emailUnverified' | 'failed'>> {
  const running = inFlight.get(app) ?? new Map();
  inFlight.set(app, running);
  const current = running.get(entityId);
  if (current) return current;
  const store = sharingStoreOf(app);
  const work = (async () => {
    try {
      await store.transport().create(entityId);
      await store.load(entityId);
      return { ok: true as const };
    } catch (error) {
      if (kindOf(error) === 'emailUnverified') return fail('emailUnverified' as const);
      generic(app);
      return fail('failed' as const);
    } finally {
      running.delete(entityId);
    }
  })();
  running.set(entityId, work);
  return work;
}

type InviteError = 'invalid' | 'duplicate' | 'emailUnverified' | 'failed';

export async function invitePerson(app: SharingApp, entityId: string, email: string, role: InviteRole): Promise<{ ok: true; invite: PendingView } | Failure<InviteError>> {
  const store = sharingStoreOf(app);
  const address = email.trim();
  if (!plausibleEmail(address)) return fail('invalid');
  let state: ShareState;
  try {
    state = store.state(entityId);
  } catch {
    return fail('failed');
  }
  const taken = [...state.members.map((m) => m.email), ...state.pending.map((p) => p.email)].some((e) => e.trim().toLowerCase() === address.toLowerCase());
  if (taken) return fail('duplicate');
  try {
    const invite = pendingView(await store.transport().invite(state.shareId, address, role));
    store.patch(entityId, (s) => ({ ...s, pending: [...s.pending, invite] }));
    return { ok: true, invite };
  } catch (error) {
    const kind = kindOf(error);
    return fail(kind === 'duplicate' || kind === 'emailUnverified' ? kind : 'failed');
  }
}

const withRole = (state: ShareState, userId: string, role: InviteRole): ShareState => ({
  ...state,
  members: state.members.map((m) => (m.userId === userId ? { ...m, role } : m)),
});

export async function changeMemberRole(app: SharingApp, entityId: string, userId: string, role: InviteRole, offerUndo = true): Promise<boolean> {
  const store = sharingStoreOf(app);
  const state = store.view(entityId)?.status === 'ready' ? store.state(entityId) : null;
  const member = state?.members.find((m) => m.userId === userId);
  if (!state || !member || member.role === 'owner' || member.role === role) return false;
  const before = member.role;
  store.patch(entityId, (s) => withRole(s, userId, role));
  try {
    await store.transport().setRole(state.shareId, userId, role);
  } catch {
    store.patch(entityId, (s) => withRole(s, userId, before));
    generic(app);
    return false;
  }
  app.feedback.toast({
    key: 'share.x.roleChanged',
    params: { person: nameParam(member.name), role: app.settings.i18n.get().tt(`share.role.${role}`) },
    action: offerUndo ? { labelKey: 'common.undo', run: () => void changeMemberRole(app, entityId, userId, before, false) } : null,
  });
  return true;
}

export type RemovalTarget = { readonly kind: 'member'; readonly userId: string } | { readonly kind: 'pending'; readonly code: string };

export async function removePerson(app: SharingApp, entityId: string, target: RemovalTarget): Promise<boolean> {
  const store = sharingStoreOf(app);
  try {
    const state = store.state(entityId);
    const member = target.kind === 'member' ? state.members.find((m) => m.userId === target.userId && m.role !== 'owner') : undefined;
    const pending = target.kind === 'pending' ? state.pending.find((p) => p.code === target.code) : undefined;
    if (member) await store.transport().removeMember(state.shareId, member.userId);
    else if (pending) await store.transport().revokeInvite(state.shareId, pending.code);
    else return false;
    store.patch(entityId, (s) => ({ ...s, members: s.members.filter((m) => m !== member), pending: s.pending.filter((p) => p !== pending) }));
    app.feedback.toast({ key: 'share.toast.removed', params: { person: nameParam(member ? member.name : (pending?.email ?? '')) } });
    return true;
  } catch {
    generic(app);
    return false;
  }
}

export type InviteChoices = { readonly role: InviteRole; readonly maxUses: number | null; readonly expiryDays: InviteExpiryChoice; readonly email: string };

/** Makes a code, adds it to the dialog and copies it; throws the client's failure. */
export async function createInvite(app: SharingApp, entityId: string, choices: InviteChoices): Promise<{ code: CodeView; copied: boolean }> {
  const store = sharingStoreOf(app);
  const state = store.state(entityId);
  const email = choices.email.trim();
  const answer = await store.transport().createCode(state.shareId, {
    role: choices.role, maxUses: choices.maxUses, expiresAt: inviteExpiresAt(app.platform.clock.now(), choices.expiryDays), email: email === '' ? null : email,
  });
  const code = codeView(answer);
  store.patch(entityId, (s) => ({ ...s, codes: [...s.codes, code] }));
  const copied = (await app.platform.clipboard.writeText(formatInviteCode(code.code)).catch(() => ({ ok: false }))).ok;
  if (copied) app.feedback.toast({ key: 'share.x.codeCreated', icon: 'acct.code' });
  else generic(app);
  return { code, copied };
}

export async function copyInviteCode(app: SharingApp, code: string): Promise<boolean> {
  const copied = (await app.platform.clipboard.writeText(formatInviteCode(code)).catch(() => ({ ok: false }))).ok;
  if (copied) app.feedback.toast({ key: 'set.copied.code', icon: 'act.copy' });
  else generic(app);
  return copied;
}

const ownerOnly = (state: ShareState): ShareState => ({ ...state, members: state.members.filter((m) => m.role === 'owner'), pending: [], codes: [], ended: true });

export async function stopSharing(app: SharingApp, entityId: string): Promise<boolean> {
  const store = sharingStoreOf(app);
  try {
    const state = store.state(entityId);
    if (state.role !== 'owner') return false;
    await store.transport().stop(state.shareId);
    await store.sync()?.closeChannel(state.shareId);
    store.patch(entityId, ownerOnly);
    app.feedback.toast({ key: 'share.toast.stopped', params: { name: nameParam(state.title) } });
    return true;
  } catch {
    generic(app);
    return false;
  }
}

export async function leaveShare(app: SharingApp, entityId: string): Promise<boolean> {
  const store = sharingStoreOf(app);
  try {
    const state = store.state(entityId);
    const you = state.members.find((m) => m.you);
    if (state.role === 'owner' || !you) return false;
    const channels = store.sync();
    await channels?.pushPending(state.shareId);
    await store.transport().removeMember(state.shareId, you.userId);
    await channels?.dropRows(state.shareId);
    store.patch(entityId, (s) => ({ ...s, members: s.members.filter((m) => !m.you), ended: true }));
    app.feedback.toast({ key: 'share.toast.left', params: { name: nameParam(state.title) } });
    return true;
  } catch {
    generic(app);
    return false;
  }
}
