// The window's app-lock controller (`app.session`): the lock machine's
// snapshot, its timers, the PIN operations, and the bus messages by which
// every window of the program agrees on locked or unlocked.
import { z } from 'zod';
import { K } from '../core/k';
import type { DeviceStorage } from '../store/device-storage';
import { prefStorageKey } from '../store/preference-rules';
import { createReportThrottle } from '../app/bridge/report-throttle';
import { createAutoLockTimer, type LockTimers } from './auto-lock-timer';
import { runFlushers, type Flusher } from './lock-flush';
import { initialLockSnapshot, lockTransition, type LockEffect, type LockEvent, type LockSnapshot } from './lock-machine';
import type { PinKit, PinVerifyOutcome } from './pin-kit';
import { clearPinCounters, isPinWaiting, requirePinProof } from './pin-rules';
import { pinCheckLock, readPinRecord, removePinRecord, verifyPinWithThrottle, writePinRecord } from './pin-store';

export type LockControllerState = {
  readonly lock: LockSnapshot;
  readonly hasPin: boolean;
  readonly unlocked: boolean;
  readonly until: string | null;
};

export type StoreOutcome = 'set' | 'format' | 'not-saved' | 'unavailable';

type SessionBus = {
  readonly origin: string;
  emit(event: 'session:changed', payload: Record<string, unknown>): void;
  on(event: 'session:changed' | 'settings:changed', handler: (payload: Record<string, unknown>) => void): () => void;
};

export type LockControllerDeps = {
  readonly storage: DeviceStorage;
  readonly bus: SessionBus;
  readonly clock: LockTimers & { now(): Date };
  /** Calls back when the window's page turns hidden; answers the unsubscribe. */
  readonly onHidden?: (listener: () => void) => () => void;
  readonly locks?: LockManager;
  readonly report?: (message: string) => void;
};

const iso = z.string().nullable();
const busMessage = z.discriminatedUnion('kind', [
  z.object({ kind: z.literal('state'), unlocked: z.boolean(), until: iso, notificationsPausedUntil: iso }).passthrough(),
  z.object({ kind: z.literal('hello') }).passthrough(),
  z.object({ kind: z.literal('activity'), at: z.string() }).passthrough(),
  z.object({ kind: z.literal('focus'), focused: z.boolean() }).passthrough(),
]);

/** The `autoLock` preference: one of the offered values, else the default. */
export function readAutoLockMinutes(storage: DeviceStorage): number | null {
  const missing = Symbol('missing');
  const stored = storage.read<unknown>(prefStorageKey('autoLock'), z.unknown(), missing);
  return (K.autoLockOptions as readonly unknown[]).includes(stored) ? (stored as number | null) : K.autoLockDefaultMin;
}

export function createLockController(deps: LockControllerDeps) {
  const { storage, bus, clock } = deps;
  const report = deps.report ?? ((m: string) => console.warn(m));
  const nowMs = () => clock.now().getTime();
  const exclusive = pinCheckLock(deps.locks);
  const flushers = new Set<Flusher>();
  const listeners = new Set<() => void>();
  let kit: PinKit | null = null;
  let waitTimer: unknown = null;

  const record = readPinRecord(storage, report);
  let snapshot = initialLockSnapshot(record !== null, record ?? { failedCount: 0, waitUntil: null }, clock.now());
  const timer = createAutoLockTimer({
    now: nowMs,
    timers: clock,
    minutes: () => readAutoLockMinutes(storage),
    lock: (cause, autoLockMin) => void lockByCause({ type: cause, autoLockMin }),
  });
  const reporter = createReportThrottle<number>({
    span: K.activityReportThrottleSec * 1000,
    now: nowMs,
    timers: clock,
    report: (at) => bus.emit('session:changed', { kind: 'activity', at: new Date(at).toISOString() }),
  });
  let view = derive();

  function derive(): LockControllerState {
    const unlocked = snapshot.state === 'unlocked';
    const deadline = unlocked ? timer.deadline() : null;
    return { lock: snapshot, hasPin: snapshot.state !== 'no-pin', unlocked, until: deadline === null ? null : new Date(deadline).toISOString() };
  }
  function publish(): void {
    view = derive();
    for (const listener of [...listeners]) listener();
  }
  function broadcastState(): void {
    bus.emit('session:changed', { kind: 'state', unlocked: view.unlocked, until: view.until, notificationsPausedUntil: null });
  }
  function armWait(): void {
    if (waitTimer !== null) clock.clearTimeout(waitTimer as never);
    waitTimer = null;
    if (snapshot.state !== 'locked-waiting' || snapshot.waitUntil === null) return;
    waitTimer = clock.setTimeout(() => {
      waitTimer = null;
      dispatch({ type: 'waitOver', now: clock.now() }, false);
    }, Math.max(0, Date.parse(snapshot.waitUntil) - nowMs()));
  }
  function adopt(next: LockSnapshot, broadcast: boolean): void {
    const wasUnlocked = snapshot.state === 'unlocked';
    snapshot = next;
    if (next.state === 'unlocked' && !wasUnlocked) timer.start(nowMs());
    if (next.state !== 'unlocked') timer.stop();
    armWait();
    publish();
    if (broadcast) broadcastState();
  }
  function dispatch(event: LockEvent, broadcast: boolean): readonly LockEffect[] {
    const step = lockTransition(snapshot, event);
    if (step.ignored) return [];
    if (step.effects.some((e) => e.kind === 'deletePinRecord')) removePinRecord(storage);
    const changed = step.snapshot.state !== snapshot.state;
    adopt(step.snapshot, broadcast && changed);
    return step.effects;
  }
  async function lockByCause(event: LockEvent): Promise<void> {
    await runFlushers(flushers, report);
    dispatch(event, true);
  }

  async function adoptFromPeer(unlocked: boolean): Promise<void> {
    const stored = readPinRecord(storage, report);
    const target: LockSnapshot = stored === null ? { state: 'no-pin', failedCount: 0, waitUntil: null }
      : { failedCount: stored.failedCount, waitUntil: stored.waitUntil,
        state: unlocked ? 'unlocked' : isPinWaiting(stored, clock.now()) ? 'locked-waiting' : 'locked' };
    if (target.state === snapshot.state) {
      snapshot = target;
      publish();
      return;
    }
    if (target.state !== 'unlocked' && snapshot.state === 'unlocked') await runFlushers(flushers, report);
    adopt(target, false);
  }

  function receive(payload: Record<string, unknown>): void {
    const parsed = busMessage.safeParse(payload);
    if (!parsed.success) {
      report('[security] ignored an invalid session:changed payload');
      return;
    }
    const message = parsed.data;
    if (message.kind === 'state') void adoptFromPeer(message.unlocked);
    else if (message.kind === 'hello') {
      if (snapshot.state === 'unlocked') broadcastState();
    } else if (message.kind === 'activity') {
      const at = Date.parse(message.at);
      if (Number.isFinite(at)) timer.activity(at);
    } else {
      const from = typeof payload.from === 'string' ? payload.from : '';
      timer.focusChanged(from, message.focused);
    }
  }

  async function storePin(text: string): Promise<StoreOutcome> {
    if (kit === null) return 'unavailable';
    const created = await kit.createPinRecord(text);
    if (!created.ok) return 'format';
    if (!writePinRecord(storage, created.record)) {
      report('[security] the PIN could not be saved on this device');
      return 'not-saved';
    }
    return 'set';
  }

  const subscriptions = [
    bus.on('session:changed', receive),
    bus.on('settings:changed', (payload) => {
      const keys = Array.isArray(payload.keys) ? payload.keys : [];
      if (keys.includes('autoLock')) {
        timer.refresh();
        publish();
      }
    }),
    deps.onHidden?.(() => controller.focusChanged(false)) ?? (() => {}),
  ];

  const store = {
    getState: (): LockControllerState => view,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };

  const controller = {
    get: (): LockControllerState => view,
    subscribe: store.subscribe,
    store: () => store,
    isUnlocked: (): boolean => view.unlocked,
    attachPinKit(next: PinKit): void {
      kit = next;
    },
    async verifyPin(text: string, options: { readonly syncThrottle?: boolean } = {}): Promise<PinVerifyOutcome> {
      const outcome = await verifyPinWithThrottle({ kit, storage, now: () => clock.now(), report, exclusive }, text);
      if (outcome.outcome === 'wrong') dispatch({ type: 'wrongPin', now: clock.now() }, false);
      if (outcome.outcome === 'correct' && options.syncThrottle === true) {
        const cleared = clearPinCounters(snapshot);
        adopt({ ...cleared, state: cleared.state === 'locked-waiting' ? 'locked' : cleared.state }, false);
      }
      return outcome;
    },
    unlock(proof: unknown): void {
      requirePinProof(proof);
      dispatch({ type: 'unlock' }, true);
    },
    lockNow: (): Promise<void> => lockByCause({ type: 'lockNow' }),
    async setPin(text: string): Promise<StoreOutcome> {
      if (snapshot.state !== 'no-pin') return 'unavailable';
      const outcome = await storePin(text);
      if (outcome === 'set') dispatch({ type: 'setPin' }, true);
      return outcome;
    },
    changePin(proof: unknown, text: string): Promise<StoreOutcome> {
      requirePinProof(proof);
      return storePin(text);
    },
    removePin(proof: unknown): void {
      requirePinProof(proof);
      dispatch({ type: 'removePin' }, true);
    },
    forgotPin: (): readonly LockEffect[] => dispatch({ type: 'forgotPin' }, true),
    clearPinDurably(proof: unknown): boolean {
      if (proof !== true) requirePinProof(proof);
      removePinRecord(storage);
      if (readPinRecord(storage, report) !== null) return false;
      adopt({ state: 'no-pin', failedCount: 0, waitUntil: null }, true);
      return true;
    },
    beforeLock(flusher: Flusher): () => void {
      flushers.add(flusher);
      return () => flushers.delete(flusher);
    },
    async flushPendingEdits(): Promise<void> {
      const results = await Promise.allSettled([...flushers].map((f) => f()));
      const failed = results.find((r): r is PromiseRejectedResult => r.status === 'rejected');
      if (failed) throw failed.reason instanceof Error ? failed.reason : new Error('a pending-edit flush failed');
    },
    activity(): void {
      const at = nowMs();
      timer.activity(at);
      reporter.input(at);
      if (snapshot.state === 'unlocked') publish();
    },
    focusChanged(focused: boolean): void {
      timer.focusChanged(bus.origin, focused);
      bus.emit('session:changed', { kind: 'focus', focused });
    },
    dispose(): void {
      for (const off of subscriptions) off();
      timer.stop();
      reporter.dispose();
      if (waitTimer !== null) clock.clearTimeout(waitTimer as never);
      waitTimer = null;
      flushers.clear();
      listeners.clear();
    },
  };

  armWait();
  bus.emit('session:changed', { kind: 'hello' });
  return controller;
}

export type LockController = ReturnType<typeof createLockController>;
