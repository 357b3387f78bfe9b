// A running clock of seconds: counting up from a base, down to zero, or still.
import { useEffect, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { Clock } from '../../i18n/types';

export type ElapsedTickerProps = {
  readonly base: number;
  readonly direction: 1 | -1 | 0;
  readonly clock: Clock | null;
  readonly variant?: 'panel';
};

/** The seconds shown: never below zero. */
export const tickerSeconds = (base: number, direction: number, elapsed: number) => Math.max(0, base + direction * elapsed);

export function ElapsedTicker({ base, direction, clock, variant }: ElapsedTickerProps) {
  const i18n = useI18n();
  const [elapsed, setElapsed] = useState(0);
  const moving = direction !== 0 && clock !== null;
  useEffect(() => {
    setElapsed(0);
    if (!moving) return undefined;
    const from = clock.now().getTime();
    const timer = setInterval(() => setElapsed(Math.floor((clock.now().getTime() - from) / 1000)), 1000);
    return () => clearInterval(timer);
  }, [base, direction, clock, moving]);
  const text = i18n.fmt.clock(tickerSeconds(base, direction, moving ? elapsed : 0));
  if (variant === 'panel') return <span className="t-display num focus-clock">{text}</span>;
  return <span className="timer-ctl__time num" aria-live={moving ? 'off' : undefined}>{text}</span>;
}
