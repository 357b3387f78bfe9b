// The lock controller's core: the machine's snapshot and the view derived
// from it, the auto-lock and wait timers, and every step the machine takes.
import { K } from '../core/k';
import type { DeviceStorage } from '../store/device-storage';
import { createReportThrottle } from '../app/bridge/report-throttle';
import { readAutoLockMinutes } from './auto-lock-minutes';
import { createAutoLockTimer, type LockTimers } from './auto-lock-timer';
import { runFlushers, type Flusher } from './lock-flush';
import { initialLockSnapshot, lockTransition, type LockEffect, type LockEvent, type LockSnapshot } from './lock-machine';
import type { PinKit } from './pin-kit';
import { pinCheckLock, readPinRecord, removePinRecord } from './pin-store';

export type LockControllerState = {
  readonly lock: LockSnapshot;
  readonly hasPin: boolean;
  readonly unlocked: boolean;
  readonly until: string | null;
};

export type StoreOutcome = 'set' | 'format' | 'not-saved' | 'unavailable';

export type SessionBus = {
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

export type LockCore = {
  readonly deps: LockControllerDeps;
  readonly report: (message: string) => void;
  readonly nowMs: () => number;
  readonly exclusive: ReturnType<typeof pinCheckLock>;
  readonly flushers: Set<Flusher>;
  readonly listeners: Set<() => void>;
  readonly timer: ReturnType<typeof createAutoLockTimer>;
  readonly reporter: ReturnType<typeof createReportThrottle<number>>;
  kit: PinKit | null;
  waitTimer: unknown;
  snapshot: LockSnapshot;
  view: LockControllerState;
};

export function createLockCore(deps: LockControllerDeps): LockCore {
  const { storage, bus, clock } = deps;
  const report = deps.report ?? ((m: string) => console.warn(m));
  const nowMs = () => clock.now().getTime();
  const record = readPinRecord(storage, report);
  const snapshot = initialLockSnapshot(record !== null, record ?? { failedCount: 0, waitUntil: null }, clock.now());
  const core: LockCore = {
    deps, report, nowMs, exclusive: pinCheckLock(deps.locks), flushers: new Set(), listeners: new Set(),
    timer: createAutoLockTimer({
      now: nowMs,
      timers: clock,
      minutes: () => readAutoLockMinutes(storage),
      lock: (cause, autoLockMin) => void lockByCause(core, { type: cause, autoLockMin }),
    }),
    reporter: createReportThrottle<number>({
      span: K.activityReportThrottleSec * 1000,
      now: nowMs,
      timers: clock,
      report: (at) => bus.emit('session:changed', { kind: 'activity', at: new Date(at).toISOString() }),
    }),
    kit: null,
    waitTimer: null,
    snapshot,
    view: undefined as unknown as LockControllerState, // derived just below, from the core itself
  };
  core.view = derive(core);
  return core;
}

function derive(core: LockCore): LockControllerState {
  const { snapshot } = core;
  const unlocked = snapshot.state === 'unlocked';
  const deadline = unlocked ? core.timer.deadline() : null;
  return { lock: snapshot, hasPin: snapshot.state !== 'no-pin', unlocked, until: deadline === null ? null : new Date(deadline).toISOString() };
}

export function publish(core: LockCore): void {
  core.view = derive(core);
  for (const listener of [...core.listeners]) listener();
}

export function broadcastState(core: LockCore): void {
  const { view } = core;
  core.deps.bus.emit('session:changed', { kind: 'state', unlocked: view.unlocked, until: view.until, notificationsPausedUntil: null });
}

export function stopWait(core: LockCore): void {
  if (core.waitTimer !== null) core.deps.clock.clearTimeout(core.waitTimer as never);
  core.waitTimer = null;
}

export function armWait(core: LockCore): void {
  const { clock } = core.deps;
  stopWait(core);
  const { snapshot } = core;
  if (snapshot.state !== 'locked-waiting' || snapshot.waitUntil === null) return;
  core.waitTimer = clock.setTimeout(() => {
    core.waitTimer = null;
    dispatch(core, { type: 'waitOver', now: clock.now() }, false);
  }, Math.max(0, Date.parse(snapshot.waitUntil) - core.nowMs()));
}

export function adopt(core: LockCore, next: LockSnapshot, broadcast: boolean): void {
  const wasUnlocked = core.snapshot.state === 'unlocked';
  core.snapshot = next;
  if (next.state === 'unlocked' && !wasUnlocked) core.timer.start(core.nowMs());
  if (next.state !== 'unlocked') core.timer.stop();
  armWait(core);
  publish(core);
  if (broadcast) broadcastState(core);
}

export function dispatch(core: LockCore, event: LockEvent, broadcast: boolean): readonly LockEffect[] {
  const step = lockTransition(core.snapshot, event);
  if (step.ignored) return [];
  if (step.effects.some((e) => e.kind === 'deletePinRecord')) removePinRecord(core.deps.storage);
  const changed = step.snapshot.state !== core.snapshot.state;
  adopt(core, step.snapshot, broadcast && changed);
  return step.effects;
}

/** Pending edits are flushed before the lock takes the screen. */
export async function lockByCause(core: LockCore, event: LockEvent): Promise<void> {
  await runFlushers(core.flushers, core.report);
  dispatch(core, event, true);
}
