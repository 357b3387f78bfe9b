// A running clock: the base seconds moved by the seconds since it was shown,
// upwards, downwards or not at all.
import { useEffect, useState } from 'react';
import { useI18n } from '../../app/AppRoot';

export type TickerClock = {
  now(): Date;
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
};

export type ElapsedTickerProps = {
  readonly base: number;
  readonly direction: 1 | -1 | 0;
  readonly clock?: TickerClock | null;
  readonly variant?: 'panel';
};

export function ElapsedTicker({ base, direction, clock, variant }: ElapsedTickerProps) {
  const { fmt } = useI18n();
  const [elapsed, setElapsed] = useState(0);
  const moving = direction !== 0 && clock != null;
  useEffect(() => {
    setElapsed(0);
    if (!moving || !clock) return undefined;
    const from = clock.now().getTime();
    const handle = clock.setInterval(() => setElapsed(Math.floor((clock.now().getTime() - from) / 1000)), 1000);
    return () => clock.clearInterval(handle);
  }, [base, direction, clock, moving]);
  const text = fmt.clock(Math.max(0, base + direction * elapsed));
  return (
    <span className={variant === 'panel' ? 't-display num focus-clock' : 'timer-ctl__time'} aria-live={moving ? 'off' : undefined}>
      {text}
    </span>
  );
}
