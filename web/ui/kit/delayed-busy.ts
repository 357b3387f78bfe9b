// Busy states that show only when they last: a spinner after a delay, kept
// up for a minimum once shown, so quick work never flickers. The timing itself
// is the spinner timing's; this binds it to a component.
import { useEffect, useLayoutEffect, useState, useSyncExternalStore } from 'react';
import { K } from '../../core/k';
import { createSpinnerTiming } from './spinner-timing';

export type BusyTiming = 'spinner' | 'view' | 'immediate';

export const busyDelays: Readonly<Record<Exclude<BusyTiming, 'immediate'>, { delay: number; min: number }>> = {
  spinner: { delay: K.spinnerDelayMs, min: K.spinnerMinMs },
  view: { delay: K.viewLoadingDelayMs, min: K.viewLoadingMinMs },
};

const timers = {
  setTimeout: (callback: () => void, ms: number) => setTimeout(callback, ms),
  clearTimeout: (id: ReturnType<typeof setTimeout> | undefined) => clearTimeout(id),
};

export function useDelayedBusy(busy: boolean, timing: BusyTiming = 'spinner'): boolean {
  const [spinner] = useState(() => {
    const { delay, min } = busyDelays[timing === 'immediate' ? 'spinner' : timing];
    return createSpinnerTiming({ clock: timers, delayMs: delay, minMs: min });
  });
  useEffect(() => () => spinner.dispose(), [spinner]);
  // Told during the commit: a passive effect can run after the delay fires,
  // which would raise a skeleton over content that is already drawn.
  useLayoutEffect(() => spinner.setOpening(busy), [spinner, busy]);
  const shown = useSyncExternalStore(spinner.subscribe, spinner.visible);
  return timing === 'immediate' ? busy : shown;
}
