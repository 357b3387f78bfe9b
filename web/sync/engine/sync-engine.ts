// Decides when the replica syncs: at start, after local writes, on the poll
// with back-off, when the network returns, on request and after sign-in. One
// run at a time; the share channels run right after each personal run.
import { K } from '../../core/k';
import type { SqlExecutor } from '../../store/executor';
import { classifySyncError, type SyncCause } from '../sync-errors';
import { initialSyncStatus } from '../status/sync-status';
import { createSyncStatusStore, type SyncStatusStore } from '../status/sync-status-store';
import { createOneShot, type EngineClock } from './engine-timer';
import { parseSyncedAt, pendingSyncWork, personalCursor } from './engine-store';
import { firstSyncProgress } from './first-sync-progress';
import { syncRetryDelay } from './retry-delay';
import { createScopeSync, type ScopeSync } from '../run/scope-sync';
import type { ReadOnlyNotice } from '../run/run-context';
import type { ScopeProgress, SyncRemote } from './scope-unit';

export type SyncTrigger = 'mount' | 'poll' | 'local' | 'manual' | 'online' | 'signin';
export type SyncAnswer = { readonly ok: true } | { readonly ok: false; readonly cause: SyncCause };

export type SyncEngineOptions = {
  readonly executor: SqlExecutor;
  readonly origin: string;
  readonly remote: SyncRemote;
  readonly clock: EngineClock;
  readonly broadcast: () => void;
  readonly onOnline?: (listener: () => void) => () => void;
  readonly status?: SyncStatusStore;
  // A share that turned view-only drops its outbox; the person is told once per run.
  readonly onReadOnly?: (notice: ReadOnlyNotice) => void;
};

type Remembered = { readonly cause: SyncCause; readonly nextTryAt: number };

type EngineState = {
  started: boolean;
  startCompleted: boolean;
  starting: Promise<boolean> | null;
  inFlight: Promise<SyncAnswer> | null;
  again: boolean;
  failures: number;
  // Counts completed sign-ins: a run's auth failure from before the latest one is stale.
  signIns: number;
  shareFailure: Remembered | null;
  collaboration: (() => Promise<unknown>) | null;
  progress: (p: ScopeProgress) => void;
  stopOnline: (() => void) | null;
};

function createChannels(o: SyncEngineOptions, state: EngineState) {
  const now = () => o.clock.now().toISOString();
  const make = (scope: string | null) =>
    createScopeSync(o.executor, {
      origin: o.origin, now, scope, broadcast: o.broadcast, onReadOnly: o.onReadOnly, onProgress: (p) => state.progress(p),
    });
  const personal = make(null);
  const shares = new Map<string, ScopeSync>();
  return {
    origin: o.origin,
    personal,
    share(id: string): ScopeSync {
      let unit = shares.get(id);
      if (!unit) shares.set(id, (unit = make(id)));
      return unit;
    },
    all: (): ScopeSync[] => [personal, ...shares.values()],
  };
}

export function createSyncEngine(o: SyncEngineOptions) {
  const status = o.status ?? createSyncStatusStore();
  const state: EngineState = {
    started: false, startCompleted: false, starting: null, inFlight: null, again: false, failures: 0, signIns: 0,
    shareFailure: null, collaboration: null, progress: () => {}, stopOnline: null,
  };
  const channels = createChannels(o, state);
  const timers = { poll: createOneShot(o.clock), debounce: createOneShot(o.clock), slow: createOneShot(o.clock) };
  const nowMs = () => o.clock.now().getTime();
  const pendingCount = () => pendingSyncWork(o.executor);
  const armPoll = (ms: number): number | null => (state.started ? timers.poll.arm(ms, () => void request('poll')) : null);

  const fail = (error: unknown, began: number): SyncAnswer => {
    const cause = classifySyncError(error);
    // Refused with the tokens it began with; the sign-in since brought new ones and its own run.
    if (cause === 'auth' && began !== state.signIns) return { ok: false, cause };
    state.failures += 1;
    const nextTryAt = cause === 'auth' ? (timers.poll.cancel(), null) : armPoll(syncRetryDelay(state.failures));
    status.dispatch({ type: 'fail', cause, nextTryAt });
    return { ok: false, cause };
  };

  async function prepareRemote(): Promise<SyncRemote> {
    if (status.get().state !== 'first-sync') {
      state.progress = (p) => void status.dispatch({ type: 'progress', ...p });
      return o.remote;
    }
    timers.slow.arm(K.slowSyncSec * 1000, () => void status.dispatch({ type: 'slow' }));
    status.dispatch({ type: 'progress', phase: 'count', done: 0, total: 0 });
    const counted = await o.remote.count(await personalCursor(o.executor));
    const total = counted?.tasks ?? null;
    status.dispatch({ type: 'progress', phase: 'pull', done: 0, total: total ?? 0 });
    const first = firstSyncProgress(o.remote, total);
    state.progress = (p) => void status.dispatch({ type: 'progress', ...first.translate(p) });
    return first.remote;
  }

  async function runCollaboration(trigger: SyncTrigger, began: number): Promise<SyncAnswer | null> {
    if (!state.collaboration || (trigger === 'local' && state.shareFailure)) return null;
    try {
      await state.collaboration();
      state.shareFailure = null;
      return null;
    } catch (error) {
      const answer = fail(error, began);
      if (!answer.ok) state.shareFailure = { cause: answer.cause, nextTryAt: timers.poll.dueAt() ?? nowMs() };
      return answer;
    }
  }

  async function finish(trigger: SyncTrigger): Promise<SyncAnswer> {
    const remembered = state.shareFailure;
    if (trigger === 'local' && remembered) {
      armPoll(Math.max(0, remembered.nextTryAt - nowMs()));
      status.dispatch({ type: 'localWrite', pending: await pendingCount() });
      return { ok: false, cause: remembered.cause };
    }
    state.failures = 0;
    const pending = await pendingCount();
    status.dispatch({ type: 'ok', at: nowMs(), pending, nextTryAt: armPoll(K.syncIntervalSec * 1000) });
    return { ok: true };
  }

  async function run(trigger: SyncTrigger): Promise<SyncAnswer> {
    const began = state.signIns;
    timers.poll.cancel();
    timers.debounce.cancel();
    if (!(trigger === 'local' && state.shareFailure)) status.dispatch({ type: 'start', at: nowMs(), manual: trigger === 'manual' });
    try {
      await channels.personal.sync(await prepareRemote());
      return (await runCollaboration(trigger, began)) ?? (await finish(trigger));
    } catch (error) {
      return fail(error, began);
    } finally {
      timers.slow.cancel();
      state.progress = () => {};
    }
  }

  function request(trigger: SyncTrigger): Promise<SyncAnswer> {
    if (state.inFlight) {
      if (trigger === 'local' || trigger === 'online') state.again = true;
      return state.inFlight;
    }
    const current = status.get().state;
    if (current === 'local') return Promise.resolve({ ok: true });
    if (current === 'signin' && trigger !== 'signin') return Promise.resolve({ ok: false, cause: 'auth' });
    const running = run(trigger).finally(() => {
      state.inFlight = null;
      const again = state.again && state.started;
      state.again = false;
      if (again) void request('local');
    });
    state.inFlight = running;
    return running;
  }

  const startOnce = startRoutine({ o, status, state, channels, pendingCount, request, failStart: (e) => void fail(e, state.signIns) });
  const localWrite = localWriteLoop({ state, status, pendingCount, debounce: timers.debounce, request });

  return {
    status,
    channels,
    start: async (): Promise<void> => void (await startOnce()),
    stop(): void {
      state.started = false;
      for (const timer of Object.values(timers)) timer.cancel();
      state.stopOnline?.();
      state.stopOnline = null;
    },
    async syncNow(): Promise<SyncAnswer> {
      if (state.startCompleted) return request('manual');
      if (!(await startOnce())) return { ok: false, cause: status.get().cause ?? 'http' };
      return state.inFlight ?? request('manual');
    },
    localWrite,
    pendingCount,
    connectivityHint(): void {
      if (state.started) void request('online');
    },
    continueWithoutWaiting: (): void => void status.dispatch({ type: 'continueWithoutWaiting' }),
    setCollaboration(callback: (() => Promise<unknown>) | null): void {
      state.collaboration = callback;
    },
    authInvalid(): void {
      timers.poll.cancel();
      status.dispatch({ type: 'authInvalid' });
    },
    signedIn(): Promise<SyncAnswer> {
      state.signIns += 1;
      const asked = status.dispatch({ type: 'signedIn', at: nowMs() });
      if (asked) state.failures = 0;
      // A run still in flight began with the old tokens: the new ones get a run of their own after it.
      const running = state.inFlight;
      if (running) return running.then(() => request('signin'));
      return request(asked ? 'signin' : 'manual');
    },
  };
}

export type SyncEngine = ReturnType<typeof createSyncEngine>;

type StartDeps = {
  readonly o: SyncEngineOptions;
  readonly status: SyncStatusStore;
  readonly state: EngineState;
  readonly channels: { readonly personal: ScopeSync };
  readonly pendingCount: () => Promise<number>;
  readonly request: (trigger: SyncTrigger) => Promise<SyncAnswer>;
  readonly failStart: (error: unknown) => void;
};

// The start is shared while in flight and settled once it succeeded; a failed
// start is forgotten, so the next sync request starts again.
function startRoutine({ o, status, state, channels, pendingCount, request, failStart }: StartDeps): () => Promise<boolean> {
  const attempt = async (): Promise<boolean> => {
    state.started = true;
    try {
      await channels.personal.init();
      const last = parseSyncedAt(await channels.personal.lastSyncedAt());
      status.reset(initialSyncStatus(true, last, await pendingCount()));
    } catch (error) {
      state.started = false;
      state.starting = null;
      if (status.get().state === 'local') status.reset(initialSyncStatus(true, null, 0));
      failStart(error);
      return false;
    }
    // Stopped while starting: the stop has already run, so nothing may be left behind it.
    if (!state.started) return false;
    state.startCompleted = true;
    state.stopOnline = o.onOnline?.(() => void request('online')) ?? null;
    void request('mount');
    return true;
  };
  return () => (state.starting ??= attempt());
}

type LocalWriteDeps = {
  readonly state: EngineState;
  readonly status: SyncStatusStore;
  readonly pendingCount: () => Promise<number>;
  readonly debounce: ReturnType<typeof createOneShot>;
  readonly request: (trigger: SyncTrigger) => Promise<SyncAnswer>;
};

// One counting loop at a time; a write during a pass asks for one more pass.
function localWriteLoop({ state, status, pendingCount, debounce, request }: LocalWriteDeps): () => Promise<void> {
  let counting: Promise<void> | null = null;
  let recount = false;
  const loop = async () => {
    try {
      do {
        recount = false;
        const pending = await pendingCount();
        status.dispatch({ type: 'localWrite', pending });
        if (pending > 0 && state.started) debounce.arm(K.syncDebounceSec * 1000, () => void request('local'));
      } while (recount);
    } finally {
      counting = null;
    }
  };
  return () => {
    if (counting) {
      recount = true;
      return counting;
    }
    counting = loop();
    return counting;
  };
}
