// The window's account store: who is signed in to the open source, their
// profile, sessions and passkeys, and every account action as a result that
// never throws. A burst of refused tokens ends the session once.
import type { TokenUser } from './account-identity';
import { isAuthFailure } from './account-http';
import type { AccountDeletion, PasswordChange, ProfilePatch, SourceAccountApi } from './account-api';
import { emptyAccountProfile, type AccountProfile, type PasskeyRecord, type SessionRecord } from './account-records';
import { codeErrorOf, deleteErrorOf, passwordErrorOf, profileErrorOf } from './account-failures';

export type IdentityState = 'idle' | 'loading' | 'ready' | 'error' | 'signedOut';
export type Listing<T> = { readonly status: 'loading' } | { readonly status: 'ready'; readonly items: readonly T[] } | { readonly status: 'error' };
export type AccountState = {
  readonly identity: IdentityState;
  readonly profile: AccountProfile;
  readonly tokenUser: TokenUser | null;
  readonly sessions: Listing<SessionRecord>;
  readonly passkeys: Listing<PasskeyRecord>;
  readonly busy: boolean;
};
export type AccountStoreOptions = {
  readonly onSessionEnded?: () => void;
  readonly withoutAccounts?: boolean;
  readonly tokenUser?: () => Promise<TokenUser | null>;
};

type Outcome<T> = { readonly ok: true; readonly value: T } | { readonly ok: false; readonly error: unknown };

const initialState: AccountState = {
  identity: 'idle', profile: emptyAccountProfile, tokenUser: null, sessions: { status: 'loading' }, passkeys: { status: 'loading' }, busy: false,
};

/** The state record and bookkeeping the store's functions share. */
type Core = {
  readonly api: SourceAccountApi;
  readonly options: AccountStoreOptions;
  state: AccountState;
  readonly listeners: Set<() => void>;
  // Session-ended detection: numbered requests, the highest settled, and whether it was reported.
  requests: number;
  highest: number;
  reported: boolean;
  // Each loader drops the answers of runs a newer run replaced.
  readonly runs: { profile: number; sessions: number; passkeys: number };
  identityRun: Promise<void> | null;
};

function set(core: Core, patch: Partial<AccountState>): void {
  core.state = { ...core.state, ...patch };
  for (const listener of [...core.listeners]) listener();
}

async function tracked<T>(core: Core, work: () => Promise<T>): Promise<Outcome<T>> {
  core.requests += 1;
  const n = core.requests;
  let outcome: Outcome<T>;
  try {
    outcome = { ok: true, value: await work() };
  } catch (error) {
    outcome = { ok: false, error };
  }
  if (n < core.highest) return outcome;
  core.highest = n;
  if (outcome.ok) core.reported = false;
  else if (isAuthFailure(outcome.error) && !core.reported) {
    core.reported = true;
    core.options.onSessionEnded?.();
  }
  return outcome;
}

function setProfile(core: Core, profile: AccountProfile): void {
  set(core, { profile, identity: 'ready' });
}

async function loadProfile(core: Core): Promise<void> {
  const run = ++core.runs.profile;
  const got = await tracked(core, () => core.api.me());
  if (got.ok && run === core.runs.profile) setProfile(core, got.value);
}

async function loadSessions(core: Core): Promise<void> {
  const run = ++core.runs.sessions;
  set(core, { sessions: { status: 'loading' } });
  const got = await tracked(core, () => core.api.listSessions());
  if (run !== core.runs.sessions) return;
  set(core, { sessions: got.ok ? { status: 'ready', items: got.value } : { status: 'error' } });
}

async function loadPasskeys(core: Core): Promise<void> {
  const run = ++core.runs.passkeys;
  const got = await tracked(core, () => core.api.listPasskeys());
  if (run !== core.runs.passkeys) return;
  set(core, { passkeys: got.ok ? { status: 'ready', items: got.value } : { status: 'error' } });
}

async function identityOnce(core: Core): Promise<void> {
  if (core.state.identity !== 'ready') set(core, { identity: 'loading' });
  if (core.options.tokenUser) {
    const user = await core.options.tokenUser().catch(() => null);
    if (user === null) return set(core, { identity: 'signedOut', tokenUser: null });
    set(core, { tokenUser: user });
  }
  if (core.options.withoutAccounts) return set(core, { identity: 'signedOut', tokenUser: null });
  const run = ++core.runs.profile;
  // Not tracked: a failed identity load shows as "error", it does not end the session.
  const got = await core.api.me().then((value) => ({ ok: true as const, value }), () => ({ ok: false as const }));
  if (run !== core.runs.profile) return;
  if (got.ok) setProfile(core, got.value);
  else if (core.state.identity !== 'ready') set(core, { identity: 'error' });
}

function loadIdentity(core: Core): Promise<void> {
  core.identityRun ??= identityOnce(core).finally(() => {
    core.identityRun = null;
  });
  return core.identityRun;
}

function readyItems<T>(listing: Listing<T>): readonly T[] | null {
  return listing.status === 'ready' ? listing.items : null;
}

/** Runs a removal with busy on, and patches the ready list it acts on when it succeeds. */
async function busyWhile<T>(core: Core, work: () => Promise<T>): Promise<Outcome<T>> {
  set(core, { busy: true });
  const got = await tracked(core, work);
  set(core, { busy: false });
  return got;
}

function listActions(core: Core) {
  return {
    async removePasskey(id: string): Promise<boolean> {
      const got = await busyWhile(core, () => core.api.removePasskey(id));
      if (got.ok) set(core, { passkeys: { status: 'ready', items: (readyItems(core.state.passkeys) ?? []).filter((p) => p.id !== id) } });
      return got.ok;
    },
    async revokeSession(id: string): Promise<boolean> {
      const got = await busyWhile(core, () => core.api.revokeSession(id));
      if (got.ok) set(core, { sessions: { status: 'ready', items: (readyItems(core.state.sessions) ?? []).filter((s) => s.id !== id) } });
      return got.ok;
    },
    async revokeOthers(): Promise<number | null> {
      const got = await busyWhile(core, () => core.api.revokeOtherSessions());
      if (!got.ok) return null;
      set(core, { sessions: { status: 'ready', items: (readyItems(core.state.sessions) ?? []).filter((s) => s.current) } });
      return got.value;
    },
  };
}

function profileActions(core: Core) {
  const patchProfile = (patch: Partial<AccountProfile>) => set(core, { profile: { ...core.state.profile, ...patch } });
  return {
    async updateProfile(patch: ProfilePatch) {
      core.runs.profile += 1;
      const got = await tracked(core, () => core.api.updateProfile(patch));
      if (!got.ok) return { ok: false as const, error: profileErrorOf(got.error) };
      core.runs.profile += 1;
      setProfile(core, got.value);
      return { ok: true as const, profile: got.value };
    },
    async changePassword(body: PasswordChange) {
      const got = await tracked(core, () => core.api.changePassword(body));
      if (!got.ok) return { ok: false as const, error: passwordErrorOf(got.error) };
      patchProfile({ passwordChangedAt: got.value.passwordChangedAt });
      const sessions = readyItems(core.state.sessions);
      if (sessions) set(core, { sessions: { status: 'ready', items: sessions.filter((s) => s.current) } });
      return { ok: true as const, ...got.value };
    },
    async deleteAccount(body: AccountDeletion) {
      const got = await busyWhile(core, () => core.api.deleteAccount(body));
      return got.ok ? { ok: true as const, deleted: got.value.deleted } : { ok: false as const, error: deleteErrorOf(got.error) };
    },
  };
}

function twoStepActions(core: Core) {
  const patchProfile = (patch: Partial<AccountProfile>) => set(core, { profile: { ...core.state.profile, ...patch } });
  return {
    async enrollTotp() {
      const got = await tracked(core, () => core.api.enrollTotp());
      return got.ok ? { ok: true as const, value: got.value } : { ok: false as const, error: 'failed' as const };
    },
    async activateTotp(code: string) {
      const got = await tracked(core, () => core.api.activateTotp(code));
      if (!got.ok) return { ok: false as const, error: codeErrorOf(got.error) };
      patchProfile({ mfaEnabled: true, recoveryCodesLeft: got.value.recoveryCodes.length });
      return { ok: true as const, value: got.value.recoveryCodes };
    },
    async disableTotp(code: string) {
      const got = await tracked(core, () => core.api.disableTotp(code));
      if (!got.ok) return { ok: false as const, error: codeErrorOf(got.error) };
      patchProfile({ mfaEnabled: false, recoveryCodesLeft: 0 });
      return { ok: true as const };
    },
    async newRecoveryCodes() {
      const got = await tracked(core, () => core.api.newRecoveryCodes());
      if (!got.ok) return { ok: false as const, error: 'failed' as const };
      patchProfile({ recoveryCodesLeft: got.value.recoveryCodes.length });
      return { ok: true as const, value: got.value.recoveryCodes };
    },
  };
}

export function createAccountStore(api: SourceAccountApi, options: AccountStoreOptions = {}) {
  const core: Core = {
    api, options, state: initialState, listeners: new Set(), requests: 0, highest: 0, reported: false,
    runs: { profile: 0, sessions: 0, passkeys: 0 }, identityRun: null,
  };
  return {
    api,
    getState: (): AccountState => core.state,
    subscribe(listener: () => void): () => void {
      core.listeners.add(listener);
      return () => void core.listeners.delete(listener);
    },
    async load(): Promise<void> {
      await Promise.all([loadProfile(core), loadSessions(core), loadPasskeys(core)]);
    },
    loadIdentity: () => loadIdentity(core),
    loadSessions: () => loadSessions(core),
    ...listActions(core),
    ...profileActions(core),
    ...twoStepActions(core),
  };
}

export type AccountStore = ReturnType<typeof createAccountStore>;
