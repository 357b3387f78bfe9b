// Press-and-hold steppers: one step at once, then repeated steps until release.
import { useEffect, useMemo, useRef, type PointerEvent } from 'react';
import { K } from '../../core/k';

export type StepperRepeatOptions = {
  readonly onStep: () => void;
  readonly delayMs?: number;
  readonly intervalMs?: number;
  readonly disabled?: boolean;
};

export function useStepperRepeat(options: StepperRepeatOptions) {
  const latest = useRef(options);
  latest.current = options;
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const interval = useRef<ReturnType<typeof setInterval> | null>(null);

  const stop = useMemo(() => () => {
    if (timer.current !== null) clearTimeout(timer.current);
    if (interval.current !== null) clearInterval(interval.current);
    timer.current = null;
    interval.current = null;
  }, []);

  useEffect(() => {
    if (options.disabled) stop();
  }, [options.disabled, stop]);
  useEffect(() => stop, [stop]);

  return useMemo(() => ({
    onPointerDown: (e: PointerEvent<HTMLElement>) => {
      const o = latest.current;
      if (e.button !== 0 || o.disabled) return;
      stop();
      o.onStep();
      timer.current = setTimeout(() => {
        timer.current = null;
        interval.current = setInterval(() => {
          if (latest.current.disabled) stop();
          else latest.current.onStep();
        }, latest.current.intervalMs ?? K.stepperRepeatIntervalMs);
      }, o.delayMs ?? K.stepperRepeatDelayMs);
    },
    onPointerUp: stop,
    onPointerLeave: stop,
    onPointerCancel: stop,
  }), [stop]);
}
