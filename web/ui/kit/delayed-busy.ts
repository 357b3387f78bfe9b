// Busy states that show only when they last: a spinner after a delay, kept
// up for a minimum once shown, so quick work never flickers.
import { useEffect, useRef, useState } from 'react';
import { K } from '../../core/k';

export type BusyTiming = 'spinner' | 'view' | 'immediate';

export const busyDelays: Readonly<Record<Exclude<BusyTiming, 'immediate'>, { delay: number; min: number }>> = {
  spinner: { delay: K.spinnerDelayMs, min: K.spinnerMinMs },
  view: { delay: K.viewLoadingDelayMs, min: K.viewLoadingMinMs },
};

export function useDelayedBusy(busy: boolean, timing: BusyTiming = 'spinner'): boolean {
  const [shown, setShown] = useState(false);
  const shownAt = useRef<number | null>(null);
  useEffect(() => {
    if (timing === 'immediate') return undefined;
    const { delay, min } = busyDelays[timing];
    if (busy && !shown) {
      const t = setTimeout(() => {
        shownAt.current = Date.now();
        setShown(true);
      }, delay);
      return () => clearTimeout(t);
    }
    if (!busy && shown) {
      const left = min - (Date.now() - (shownAt.current ?? 0));
      const t = setTimeout(() => setShown(false), Math.max(0, left));
      return () => clearTimeout(t);
    }
    return undefined;
  }, [busy, shown, timing]);
  return timing === 'immediate' ? busy : shown;
}
