// A running clock of seconds: the base moved by the seconds since it was
// shown, counting up, down to zero, or still.
import { useEffect, useState } from 'react';
import { useI18n } from '../../app/AppRoot';

/** A clock that may also own the interval (a platform clock); without one, the page's timer ticks. */
export type TickerClock = {
  now(): Date;
  setInterval?(fn: () => void, ms: number): unknown;
  clearInterval?(handle: unknown): void;
};

export type ElapsedTickerProps = {
  readonly base: number;
  readonly direction: 1 | -1 | 0;
  readonly clock?: TickerClock | null;
  readonly variant?: 'panel';
};

/** The seconds shown: never below zero. */
export const tickerSeconds = (base: number, direction: number, elapsed: number) => Math.max(0, base + direction * elapsed);

export function ElapsedTicker({ base, direction, clock, variant }: ElapsedTickerProps) {
  const { fmt } = useI18n();
  const [elapsed, setElapsed] = useState(0);
  const moving = direction !== 0 && clock != null;
  useEffect(() => {
    setElapsed(0);
    if (!moving || !clock) return undefined;
    const from = clock.now().getTime();
    const tick = () => setElapsed(Math.floor((clock.now().getTime() - from) / 1000));
    if (clock.setInterval && clock.clearInterval) {
      const handle = clock.setInterval(tick, 1000);
      return () => clock.clearInterval?.(handle);
    }
    const handle = setInterval(tick, 1000);
    return () => clearInterval(handle);
  }, [moving, clock, base, direction]);
  const text = fmt.clock(tickerSeconds(base, direction, moving ? elapsed : 0));
  return (
    <span className={variant === 'panel' ? 't-display num focus-clock' : 'timer-ctl__time num'} aria-live={moving ? 'off' : undefined}>
      {text}
    </span>
  );
}
