// The window's automatic lock: a deadline after the last activity, and with
// "Immediately" (0 minutes) a blur check once every reported window is hidden.
export type LockTimers = {
  readonly setTimeout: (cb: () => void, ms?: number) => unknown;
  readonly clearTimeout: (id: never) => void;
};

export type AutoLockCause = 'autoLockTimeout' | 'appBlurred';

export function createAutoLockTimer(options: {
  readonly now: () => number;
  readonly timers: LockTimers;
  /** Re-read at every call: the setting may change while the timer runs. */
  readonly minutes: () => number | null;
  readonly lock: (cause: AutoLockCause, autoLockMin: number | null) => void;
}) {
  const { now, timers, minutes, lock } = options;
  let running = false;
  let lastActivity = 0;
  let deadlineTimer: unknown = null;
  let blurTimer: unknown = null;
  const focus = new Map<string, boolean>();

  const span = (): number | null => {
    const m = minutes();
    return m === null || m === 0 ? null : m * 60000;
  };
  const clear = (id: unknown) => {
    if (id !== null) timers.clearTimeout(id as never);
  };
  const clearDeadline = () => {
    clear(deadlineTimer);
    deadlineTimer = null;
  };
  const clearBlur = () => {
    clear(blurTimer);
    blurTimer = null;
  };

  function fire(): void {
    deadlineTimer = null;
    const s = span();
    if (!running || s === null) return;
    const left = lastActivity + s - now();
    if (left > 0) {
      deadlineTimer = timers.setTimeout(fire, left);
      return;
    }
    running = false;
    clearBlur();
    lock('autoLockTimeout', minutes());
  }

  function arm(): void {
    clearDeadline();
    const s = span();
    if (running && s !== null) deadlineTimer = timers.setTimeout(fire, Math.max(0, lastActivity + s - now()));
  }

  const allUnfocused = () => focus.size > 0 && [...focus.values()].every((f) => !f);

  function blurCheck(): void {
    blurTimer = null;
    if (running && minutes() === 0 && [...focus.values()].every((f) => !f)) {
      running = false;
      clearDeadline();
      lock('appBlurred', 0);
    }
  }

  return {
    start(at: number): void {
      running = true;
      lastActivity = at;
      arm();
    },
    stop(): void {
      running = false;
      clearDeadline();
      clearBlur();
    },
    activity(at: number): void {
      if (at <= lastActivity) return;
      lastActivity = at;
      arm();
    },
    focusChanged(origin: string, focused: boolean): void {
      focus.set(origin, focused);
      if (focused) {
        clearBlur();
        return;
      }
      if (running && minutes() === 0 && blurTimer === null) blurTimer = timers.setTimeout(blurCheck, 0);
    },
    refresh(): void {
      arm();
      if (running && minutes() === 0 && allUnfocused()) blurCheck();
    },
    deadline(): number | null {
      const s = span();
      return running && s !== null ? lastActivity + s : null;
    },
  };
}

export type AutoLockTimer = ReturnType<typeof createAutoLockTimer>;
