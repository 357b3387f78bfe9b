// A one-shot timer that remembers when it is due and is cancelled before it
// is armed again, so each of the engine's timers has at most one callback.
export type EngineClock = {
  now(): Date;
  setTimeout(cb: () => void, ms: number): unknown;
  clearTimeout(id: never): void;
};

export type OneShot = {
  arm(ms: number, fire: () => void): number;
  cancel(): void;
  dueAt(): number | null;
};

export function createOneShot(clock: EngineClock): OneShot {
  let handle: unknown = null;
  let due: number | null = null;
  const cancel = () => {
    if (handle !== null) clock.clearTimeout(handle as never);
    handle = null;
    due = null;
  };
  return {
    arm(ms, fire) {
      cancel();
      due = clock.now().getTime() + ms;
      handle = clock.setTimeout(() => {
        handle = null;
        due = null;
        fire();
      }, ms);
      return due;
    },
    cancel,
    dueAt: () => due,
  };
}
