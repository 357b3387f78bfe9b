// The offer to use the online data counts down to its current choice, one
// step a second; the person may change the choice, accept or cancel. It
// confirms exactly once.
import { createStateStore } from '../../store/state-store';

export type KeepDataChoice = 'online' | 'stay';
export type ConfirmedBy = 'countdown' | 'person';
export type CountdownState = {
  readonly choice: KeepDataChoice;
  readonly remaining: number;
  readonly confirmed: KeepDataChoice | null;
  readonly by: ConfirmedBy | null;
};

export const keepDataCountdownSec = 10;
const TICK_MS = 1000;

type IntervalClock = {
  setInterval(cb: () => void, ms?: number): unknown;
  clearInterval(id: never): void;
};

export function createKeepDataCountdown(options: {
  readonly clock: IntervalClock;
  readonly seconds?: number;
  readonly onConfirm: (choice: KeepDataChoice, by: ConfirmedBy) => void;
}) {
  const store = createStateStore<CountdownState>({ choice: 'online', remaining: options.seconds ?? keepDataCountdownSec, confirmed: null, by: null });
  let interval: unknown = null;
  const stop = () => {
    if (interval !== null) options.clock.clearInterval(interval as never);
    interval = null;
  };
  const confirm = (choice: KeepDataChoice, by: ConfirmedBy, remaining = store.getState().remaining) => {
    if (store.getState().confirmed !== null) return;
    stop();
    store.setState({ choice, remaining, confirmed: choice, by });
    options.onConfirm(choice, by);
  };
  const tick = () => {
    const s = store.getState();
    if (s.confirmed !== null) return;
    const remaining = Math.max(0, s.remaining - 1);
    if (remaining === 0) confirm(s.choice, 'countdown', 0);
    else store.setState({ remaining });
  };
  interval = options.clock.setInterval(tick, TICK_MS);
  return {
    get: () => store.getState(),
    subscribe: (listener: () => void) => store.subscribe(listener),
    select(choice: KeepDataChoice) {
      const s = store.getState();
      if (s.confirmed === null && s.choice !== choice) store.setState({ choice });
    },
    accept: (choice?: KeepDataChoice) => confirm(choice ?? store.getState().choice, 'person'),
    cancel: () => confirm('stay', 'person'),
    dispose: stop,
  };
}
