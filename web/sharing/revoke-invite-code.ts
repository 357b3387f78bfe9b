// Revoking an invite code with undo: the code leaves the dialog at once, the
// revoke is kept as a pending commit so a crash or a quit still sends it,
// and it reaches the server when the undo time is over.
import { K } from '../core/k';
import type { SharingApp } from './share-actions';
import type { CodeView } from './share-state';
import { SharingError } from './sharing-errors';
import { sharingStoreOf, type SharingStore } from './sharing-store';

type PendingRow = { readonly id: string; readonly kind: string; readonly payload?: unknown };
export type PendingCommitsPort = {
  add(row: { id: string; kind: string; payload: unknown; commitAt: string; createdAt: string }): Promise<void>;
  remove(id: string): Promise<void>;
  markAttempt(id: string): Promise<void>;
  list(): Promise<readonly PendingRow[]>;
};
type Timers = { setTimeout(cb: () => void, ms: number): unknown; clearTimeout(id: never): void };
export type RevokeApp = SharingApp & {
  readonly platform: SharingApp['platform'] & { readonly clock: SharingApp['platform']['clock'] & Timers };
  readonly repos: { readonly pendingCommits: PendingCommitsPort };
};

/**
 * The app as the revokes use it, when its repositories carry the pending
 * commits (the app's type names only what the read model needs); else null.
 */
export function revokeAppOf(app: object): RevokeApp | null {
  const repos = (app as { readonly repos?: { readonly pendingCommits?: PendingCommitsPort } | null }).repos;
  return repos?.pendingCommits ? (app as RevokeApp) : null;
}

type Hold = {
  readonly id: string;
  readonly entityId: string;
  readonly shareId: string;
  readonly code: string;
  readonly row: CodeView;
  readonly position: number;
  phase: 'persisting' | 'held' | 'undoing';
  quit: boolean;
  timer: unknown;
};

type Revokes = { readonly holds: Map<string, Hold>; counter: number };
const revokesOf = new WeakMap<object, Revokes>();

function revokes(app: RevokeApp): Revokes {
  let state = revokesOf.get(app);
  if (!state) {
    state = { holds: new Map(), counter: 0 };
    revokesOf.set(app, state);
    const store = sharingStoreOf(app);
    store.onBind(() => void commitStored(app, state as Revokes));
    store.onQuit(() => quitNow(app, state as Revokes));
  }
  return state;
}

const keyOf = (entityId: string, code: string) => `${entityId}\u0000${code}`;

async function send(app: RevokeApp, id: string, shareId: string, code: string, keepalive: boolean): Promise<void> {
  const pending = app.repos.pendingCommits;
  try {
    await sharingStoreOf(app).transport().revokeInvite(shareId, code, keepalive);
    await pending.remove(id);
  } catch {
    await pending.markAttempt(id).catch(() => undefined);
  }
}

function commit(app: RevokeApp, state: Revokes, hold: Hold, keepalive: boolean): Promise<void> {
  app.platform.clock.clearTimeout(hold.timer as never);
  state.holds.delete(keyOf(hold.entityId, hold.code));
  return send(app, hold.id, hold.shareId, hold.code, keepalive);
}

function putBack(store: SharingStore, hold: Hold): void {
  store.patch(hold.entityId, (s) => {
    const codes = [...s.codes];
    codes.splice(Math.min(hold.position, codes.length), 0, hold.row);
    return { ...s, codes };
  });
}

async function undo(app: RevokeApp, state: Revokes, hold: Hold): Promise<void> {
  if (hold.phase !== 'held') return;
  app.platform.clock.clearTimeout(hold.timer as never);
  hold.phase = 'undoing';
  try {
    await app.repos.pendingCommits.remove(hold.id);
  } catch (error) {
    hold.phase = 'held';
    arm(app, state, hold);
    throw error;
  }
  state.holds.delete(keyOf(hold.entityId, hold.code));
  putBack(sharingStoreOf(app), hold);
}

function arm(app: RevokeApp, state: Revokes, hold: Hold): void {
  hold.timer = app.platform.clock.setTimeout(() => void commit(app, state, hold, false), K.toastUndoMs);
}

/** Revokes the code after the undo time; answers the hold's id. */
export async function revokeInviteCode(app: RevokeApp, entityId: string, code: string): Promise<string> {
  const state = revokes(app);
  const held = state.holds.get(keyOf(entityId, code));
  if (held) return held.id;
  const store = sharingStoreOf(app);
  const share = store.state(entityId);
  const position = share.codes.findIndex((c) => c.code === code);
  const row = share.codes[position];
  if (!row) throw new SharingError('notFound');
  const now = app.platform.clock.now();
  state.counter += 1;
  const hold: Hold = { id: `revoke-${now.getTime()}-${state.counter}`, entityId, shareId: share.shareId, code, row, position, phase: 'persisting', quit: false, timer: null };
  state.holds.set(keyOf(entityId, code), hold);
  try {
    await app.repos.pendingCommits.add({
      id: hold.id, kind: 'revokeInviteCode', payload: { shareId: hold.shareId, inviteId: code },
      commitAt: new Date(now.getTime() + K.toastUndoMs).toISOString(), createdAt: now.toISOString(),
    });
  } catch (error) {
    state.holds.delete(keyOf(entityId, code));
    throw error;
  }
  hold.phase = 'held';
  store.patch(entityId, (s) => ({ ...s, codes: s.codes.filter((c) => c.code !== code) }));
  if (hold.quit) {
    await commit(app, state, hold, true);
    return hold.id;
  }
  arm(app, state, hold);
  app.feedback.toast({
    key: 'share.x.revoked', icon: 'acct.code',
    action: { labelKey: 'common.undo', run: () => void undo(app, state, hold).catch(() => app.feedback.error({ key: 'admin.err.generic' })) },
  });
  return hold.id;
}

// Revokes a crash or a quit left behind go out once the client is bound again.
async function commitStored(app: RevokeApp, state: Revokes): Promise<void> {
  const held = new Set([...state.holds.values()].map((h) => h.id));
  const rows = await app.repos.pendingCommits.list().catch(() => []);
  for (const row of rows) {
    if (row.kind !== 'revokeInviteCode' || held.has(row.id)) continue;
    const payload = (row.payload ?? {}) as Record<string, unknown>;
    if (typeof payload.shareId !== 'string' || typeof payload.inviteId !== 'string') continue;
    await send(app, row.id, payload.shareId, payload.inviteId, false);
  }
}

function quitNow(app: RevokeApp, state: Revokes): Promise<unknown> {
  const sending: Promise<void>[] = [];
  for (const hold of [...state.holds.values()]) {
    if (hold.phase === 'held') sending.push(commit(app, state, hold, true));
    else if (hold.phase === 'persisting') hold.quit = true;
  }
  return Promise.all(sending);
}

/**
 * Keeps the app's revokes across quits and restarts: what a quit or a crash
 * left stored goes out at the next bind, and held revokes go out before the
 * app quits. Answers the stop of the quit hook.
 */
export function keepInviteCodeRevokes(app: RevokeApp, lifecycle: { onQuitting(hook: () => unknown): () => void }): () => void {
  revokes(app);
  return lifecycle.onQuitting(() => sharingStoreOf(app).quit());
}
