// Keeps a closed layer mounted while its leave animation plays.
import { useEffect, useState, type RefObject } from 'react';

/** Twice the first animation duration, in ms; 0 when nothing animates. */
export function leaveFallbackMs(duration: string): number {
  const first = duration.split(',')[0]?.trim() ?? '';
  const value = Number.parseFloat(first);
  if (!Number.isFinite(value) || value <= 0) return 0;
  return 2 * (first.endsWith('ms') ? value : value * 1000);
}

export type LeaveState = { readonly mounted: boolean; readonly leaving: boolean };

export function useLeaveAnimation(open: boolean, ref: RefObject<HTMLElement | null>): LeaveState {
  const [mounted, setMounted] = useState(open);
  const [leaving, setLeaving] = useState(false);
  if (open && (!mounted || leaving)) {
    setMounted(true);
    setLeaving(false);
  }
  if (!open && mounted && !leaving) setLeaving(true);

  useEffect(() => {
    if (!leaving) return undefined;
    const el = ref.current;
    const view = el?.ownerDocument.defaultView;
    const wait = el && view ? leaveFallbackMs(view.getComputedStyle(el).animationDuration) : 0;
    const finish = () => {
      setMounted(false);
      setLeaving(false);
    };
    if (!el || wait === 0) {
      finish();
      return undefined;
    }
    el.addEventListener('animationend', finish, { once: true });
    const timer = setTimeout(finish, wait);
    return () => {
      clearTimeout(timer);
      el.removeEventListener('animationend', finish);
    };
  }, [leaving, ref]);

  return { mounted: mounted || open, leaving };
}
