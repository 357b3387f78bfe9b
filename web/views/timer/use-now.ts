// The current instant, refreshed every second from the app's clock.
import { useEffect, useState } from 'react';

export type TickClock = { now(): Date; setInterval(fn: () => void, ms: number): unknown; clearInterval(handle: unknown): void };

export function useNow(clock: TickClock, enabled = true): Date {
  const [now, setNow] = useState(() => clock.now());
  useEffect(() => {
    if (!enabled) return undefined;
    setNow(clock.now());
    const handle = clock.setInterval(() => setNow(clock.now()), 1000);
    return () => clock.clearInterval(handle);
  }, [clock, enabled]);
  return now;
}
