// The window's client of the host's session plugin ("nivora-session"). The web
// UI's own app lock never reads this state; of these calls the program sends
// only the notification pause, the rest stay for windows allowed to use them.
import { z } from 'zod';
import { K } from '../../core/k';
import type { DeviceStorage } from '../../store/device-storage';
import { isUtcInstantText, prefStorageKey } from '../../store/preference-rules';
import type { Invoke } from './bridge';
import { hostError, type HostError } from './host-errors';
import { createReportThrottle, type ThrottleTimers } from './report-throttle';

export type SessionState = {
  readonly unlocked: boolean;
  readonly unlockUntil: number | null;
  readonly autoLockMin: number | null;
  readonly lastActivity: number;
  readonly focusedLabels: readonly string[];
  readonly notificationsPausedUntil: number | null;
};

export const sessionCommands = {
  state: 'plugin:nivora-session|session_state',
  unlock: 'plugin:nivora-session|session_unlock',
  activity: 'plugin:nivora-session|session_activity',
  lockNow: 'plugin:nivora-session|session_lock_now',
  focusChanged: 'plugin:nivora-session|session_focus_changed',
  setAutoLock: 'plugin:nivora-session|session_set_auto_lock',
  pauseNotifications: 'plugin:nivora-session|session_pause_notifications',
} as const;

const finiteOrNull = z.number().finite().nullable();
const stateSchema = z.object({
  unlocked: z.boolean(),
  unlockUntil: finiteOrNull,
  autoLockMin: finiteOrNull,
  lastActivity: z.number().finite(),
  focusedLabels: z.array(z.string()),
  notificationsPausedUntil: finiteOrNull,
});

/** Every failure of a session call, with the failure kept as the cause. */
export function toSessionError(failure: unknown): HostError {
  const text = typeof failure === 'string' ? failure
    : failure instanceof Error ? failure.message
    : typeof failure === 'object' && failure !== null && typeof (failure as { message?: unknown }).message === 'string'
      ? (failure as { message: string }).message : '';
  const error = text === 'invalid_proof'
    ? hostError('permission_blocked', 'the unlock proof was refused')
    : hostError('internal', 'the session command failed');
  return Object.assign(error, { cause: failure });
}


export type SessionBridgeOptions = {
  readonly invoke: Invoke;
  readonly now: () => number;
  readonly timers: ThrottleTimers;
  readonly storage: DeviceStorage;
  readonly label: string;
  readonly log?: (message: string, detail?: unknown) => void;
};

/** The stored notification pause as epoch milliseconds, or null. */
function storedPause(storage: DeviceStorage): number | null {
  const text = storage.read(prefStorageKey('notifPausedUntil'), z.unknown(), null);
  return isUtcInstantText(text) ? Date.parse(text) : null;
}

export function createSessionBridge(options: SessionBridgeOptions) {
  const { invoke, now, timers, label } = options;
  const log = options.log ?? ((m: string, d?: unknown) => console.warn(m, d ?? ''));

  const call = async (cmd: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    try {
      return await invoke(cmd, args);
    } catch (failure) {
      throw toSessionError(failure);
    }
  };
  const quietly = (step: string, work: Promise<unknown>) => {
    work.catch((failure: unknown) => log(`[session] ${step} failed`, failure));
  };

  // Activity reports: the first at once, later ones at most once per span.
  const activity = createReportThrottle<number>({
    span: K.activityReportThrottleSec * 1000,
    now,
    timers,
    report: (at) => quietly('activity report', call(sessionCommands.activity, { label, lastInputAt: Math.round(at) })),
  });

  const bridge = {
    async state(): Promise<SessionState> {
      const answer = stateSchema.safeParse(await call(sessionCommands.state));
      if (!answer.success) throw hostError('internal', 'nivora-session returned an invalid state');
      return answer.data;
    },
    async unlock(proofToken: string): Promise<void> {
      await call(sessionCommands.unlock, { proofToken });
    },
    async lockNow(): Promise<void> {
      await call(sessionCommands.lockNow);
    },
    async setAutoLock(minutes: number | null): Promise<void> {
      await call(sessionCommands.setAutoLock, { minutes });
    },
    activity(): void {
      activity.input(now());
    },
    focusChanged(focused: boolean): void {
      quietly('focus report', call(sessionCommands.focusChanged, { label, focused }));
    },
    async pauseNotifications(minutes: number): Promise<void> {
      const until = minutes > 0 ? Math.round(now() + minutes * 60000) : null;
      await call(sessionCommands.pauseNotifications, { until });
    },
    dispose(): void {
      activity.flush();
    },
  };

  const pause = storedPause(options.storage);
  if (pause !== null && pause > now()) {
    quietly('restoring the notification pause', call(sessionCommands.pauseNotifications, { until: pause }));
  }
  return bridge;
}

export type SessionBridge = ReturnType<typeof createSessionBridge>;
