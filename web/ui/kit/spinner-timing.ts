// When a busy indicator shows: only after a delay, so quick work never
// flickers, and once shown for at least a minimum, so it never just blinks.
import { K } from '../../core/k';

type TimerId = ReturnType<typeof setTimeout>;
export type SpinnerClock = {
  setTimeout(callback: () => void, ms: number): TimerId;
  clearTimeout(id: TimerId | undefined): void;
};

export type SpinnerTiming = {
  visible(): boolean;
  setOpening(opening: boolean): void;
  subscribe(listener: () => void): () => void;
  dispose(): void;
};

export function createSpinnerTiming(options: { clock: SpinnerClock; delayMs?: number; minMs?: number }): SpinnerTiming {
  const { clock, delayMs = K.spinnerDelayMs, minMs = K.spinnerMinMs } = options;
  const listeners = new Set<() => void>();
  let opening = false;
  let visible = false;
  let held = false;
  let disposed = false;
  let delay: TimerId | undefined;
  let min: TimerId | undefined;

  const notify = () => [...listeners].forEach((listener) => listener());

  function hideIfAllowed(): void {
    if (!visible || opening || held) return;
    visible = false;
    notify();
  }

  function show(): void {
    delay = undefined;
    if (!opening || disposed) return;
    visible = true;
    notify();
    held = true;
    min = clock.setTimeout(() => {
      min = undefined;
      held = false;
      hideIfAllowed();
    }, minMs);
  }

  return {
    visible: () => visible,
    setOpening(next: boolean): void {
      if (disposed || next === opening) return;
      opening = next;
      if (next) {
        if (!visible && delay === undefined) delay = clock.setTimeout(show, delayMs);
        return;
      }
      clock.clearTimeout(delay);
      delay = undefined;
      hideIfAllowed();
    },
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    dispose(): void {
      disposed = true;
      clock.clearTimeout(delay);
      clock.clearTimeout(min);
      listeners.clear();
    },
  };
}
