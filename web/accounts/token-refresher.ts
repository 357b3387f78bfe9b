// Keeps a source's access token fresh: refreshes shortly before it expires,
// backs off after passing failures, and drops the tokens the server refused.
// Every window refreshes a source under one Web Lock, so a refresh token is
// spent once even when several windows wake at the same moment.
import { K } from '../core/k';
import type { AccountAnswer, RefreshOutcome } from './account-http';
import type { StoredTokens, TokenAnswer } from './token-store';

export type RefreshStore = {
  load(sourceId: string): Promise<StoredTokens | null>;
  save(sourceId: string, answer: TokenAnswer): Promise<StoredTokens>;
  clear(sourceId: string, onlyRefreshToken?: string): Promise<boolean>;
};
export type RefreshClock = { now(): Date; setTimeout(cb: () => void, ms?: number): unknown; clearTimeout(id: never): void };
/** The part of the Web Locks API the refresher uses; the lock is held while the callback's promise runs. */
export type RefreshLocks = { request<T>(name: string, callback: () => Promise<T>): Promise<T> };

export type TokenRefresherOptions = {
  readonly sourceId: string;
  readonly store: RefreshStore;
  readonly clock: RefreshClock;
  readonly exchange: (refreshToken: string) => Promise<AccountAnswer>;
  readonly onInvalid: (sourceId: string) => void;
  /** The lock manager shared by the windows; the page's `navigator.locks` unless given. */
  readonly locks?: RefreshLocks | null;
};

export const tokenRefreshLockName = (sourceId: string): string => `nivora-token-refresh:${sourceId}`;

function pageLocks(): RefreshLocks | null {
  const manager = (globalThis as { navigator?: { locks?: LockManager } }).navigator?.locks;
  if (!manager) return null;
  return {
    request: <T,>(name: string, callback: () => Promise<T>) => new Promise<T>((resolve, reject) => {
      manager.request(name, () => callback().then(resolve, reject)).catch(reject);
    }),
  };
}

function tokenAnswerOf(answer: AccountAnswer | null): TokenAnswer | null {
  if (!answer || answer.status < 200 || answer.status > 299) return null;
  const b = (typeof answer.body === 'object' && answer.body !== null ? answer.body : {}) as Record<string, unknown>;
  if (typeof b.access_token !== 'string' || b.access_token === '' || typeof b.refresh_token !== 'string' || b.refresh_token === '') return null;
  return { access_token: b.access_token, refresh_token: b.refresh_token, ...(typeof b.expires_in === 'number' ? { expires_in: b.expires_in } : {}) };
}

export function createTokenRefresher(options: TokenRefresherOptions) {
  const { sourceId, store, clock } = options;
  const locks = options.locks === undefined ? pageLocks() : options.locks;
  let running = false;
  let timer: unknown = null;
  let inFlight: Promise<RefreshOutcome> | null = null;
  let retries = 0;

  const clearTimer = () => {
    if (timer !== null) clock.clearTimeout(timer as never);
    timer = null;
  };
  const end = () => {
    running = false;
    clearTimer();
  };
  const schedule = (delayMs: number) => {
    clearTimer();
    if (running) timer = clock.setTimeout(() => void refreshNow(), Math.max(0, delayMs));
  };
  const scheduleFor = (expiresAt: number) => schedule(expiresAt - K.refreshReuseGraceSec * 1000 - clock.now().getTime());
  const fresh = (tokens: StoredTokens): RefreshOutcome => {
    retries = 0;
    scheduleFor(tokens.expiresAt);
    return 'refreshed';
  };
  const transient = (): RefreshOutcome => {
    schedule(Math.min(K.retryFirstSec * 2 ** retries, K.retryMaxSec) * 1000);
    retries += 1;
    return 'transient';
  };

  // A refused token is removed only while it is still the stored one.
  async function refused(sent: string): Promise<RefreshOutcome> {
    if (await store.clear(sourceId, sent)) {
      end();
      options.onInvalid(sourceId);
      return 'invalid';
    }
    const current = await store.load(sourceId);
    if (current) return fresh(current);
    end();
    return 'signed-out';
  }

  async function exchangeHeld(seen: string): Promise<RefreshOutcome> {
    const tokens = await store.load(sourceId);
    if (!tokens) {
      end();
      return 'signed-out';
    }
    // Another window rotated the pair while this one waited for the lock.
    if (tokens.refreshToken !== seen) return fresh(tokens);
    const answer = await options.exchange(tokens.refreshToken).catch(() => null);
    if (answer?.status === 401) return refused(tokens.refreshToken);
    const next = tokenAnswerOf(answer);
    return next ? fresh(await store.save(sourceId, next)) : transient();
  }

  async function refreshOnce(): Promise<RefreshOutcome> {
    try {
      const before = await store.load(sourceId);
      if (!before) {
        end();
        return 'signed-out';
      }
      const held = () => exchangeHeld(before.refreshToken);
      return await (locks ? locks.request(tokenRefreshLockName(sourceId), held) : held());
    } catch {
      // The secret store or the lock failed: a passing failure, tried again later.
      return transient();
    }
  }

  function refreshNow(): Promise<RefreshOutcome> {
    if (inFlight) return inFlight;
    running = true;
    const run = refreshOnce().finally(() => {
      if (inFlight === run) inFlight = null;
    });
    inFlight = run;
    return run;
  }

  return {
    async start(): Promise<boolean> {
      const tokens = await store.load(sourceId);
      if (!tokens) return false;
      running = true;
      retries = 0;
      scheduleFor(tokens.expiresAt);
      return true;
    },
    refreshNow,
    stop: end,
    running: (): boolean => running,
  };
}

export type TokenRefresher = ReturnType<typeof createTokenRefresher>;
