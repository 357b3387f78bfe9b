// Ends a focus session when its countdown reaches zero, once per session.
import { useEffect, useRef } from 'react';

export type FocusEndClock = { setTimeout(fn: () => void, ms: number): unknown; clearTimeout(handle: unknown): void };

export function useFocusEndTimer({ timer, dueIn, clock, enabled, onEnd }: {
  /** The session's key: the task and the focus start; null without a session. */
  readonly timer: string | null;
  /** Seconds until the session ends, or null when nothing is counting. */
  readonly dueIn: number | null;
  readonly clock: FocusEndClock;
  readonly enabled: boolean;
  readonly onEnd: () => void;
}): void {
  const fired = useRef<string | null>(null);
  const end = useRef(onEnd);
  end.current = onEnd;
  useEffect(() => {
    if (dueIn === null) fired.current = null;
    if (!enabled || dueIn === null || timer === null) return undefined;
    const handle = clock.setTimeout(() => {
      if (fired.current === timer) return;
      fired.current = timer;
      end.current();
    }, Math.max(0, dueIn) * 1000);
    return () => clock.clearTimeout(handle);
  }, [timer, dueIn, clock, enabled]);
}
