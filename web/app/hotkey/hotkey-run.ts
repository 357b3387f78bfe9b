// The capture hotkey's per-run state: the current registration, its
// listeners and the one queue that keeps registrations in order.
import type { HotkeyState } from './hotkey-service-types';

export type HotkeyRun = {
  state: HotkeyState;
  readonly listeners: Set<() => void>;
  stopped: boolean;
  noticeRaised: boolean;
  focusWait: (() => void) | null;
  removePress: (() => void) | null;
  chain: Promise<unknown>;
};

export const createHotkeyRun = (available: boolean): HotkeyRun => ({
  state: { status: available ? 'pending' : 'unavailable', binding: '' },
  listeners: new Set(),
  stopped: false,
  noticeRaised: false,
  focusWait: null,
  removePress: null,
  chain: Promise.resolve(),
});

export function setHotkeyState(run: HotkeyRun, next: HotkeyState): void {
  run.state = next;
  for (const listener of [...run.listeners]) listener();
}

/** Runs `job` after every job queued before it, whether those failed or not. */
export function serialHotkeyJob<T>(run: HotkeyRun, job: () => Promise<T>): Promise<T> {
  const next = run.chain.then(job, job);
  run.chain = next.catch(() => {});
  return next;
}

export function endFocusWait(run: HotkeyRun): void {
  run.focusWait?.();
  run.focusWait = null;
}
