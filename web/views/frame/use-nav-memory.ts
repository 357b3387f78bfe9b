// The views' side of the navigation memory: a target taken on mount, and a
// scroll body that comes back where it was when its history entry returns.
import { useEffect, useLayoutEffect, useRef, useSyncExternalStore, type RefObject } from 'react';
import { useApp } from '../../app/AppRoot';
import { rememberScroll, scrollPlaceOf, takeNavTarget, type NavTarget } from './nav-memory';

/** How long content that is still loading is waited for before a restore or a target gives up. */
const SETTLE_MS = 3000;
const RETRY_MS = 50;

/** Runs `apply` once on mount with the pending target for `view`, if there is one. */
export function useNavTarget<V extends NavTarget['view']>(view: V, apply: (target: Extract<NavTarget, { view: V }>) => void): void {
  const app = useApp();
  const latest = useRef(apply);
  latest.current = apply;
  useEffect(() => {
    const target = takeNavTarget(app.router, view);
    if (target !== null) latest.current(target);
  }, [app, view]);
}

/** Calls `attempt` now and again until it answers true or the wait is over; returns a cancel. */
function retryUntil(attempt: () => boolean): () => void {
  const deadline = Date.now() + SETTLE_MS;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const run = () => {
    if (!attempt() && Date.now() < deadline) timer = setTimeout(run, RETRY_MS);
  };
  run();
  return () => clearTimeout(timer);
}

/** Calls `found` with the element of `id` once it is in the page, or gives up after a while. */
export function whenElement(id: string, found: (element: HTMLElement) => void): () => void {
  return retryUntil(() => {
    const element = document.getElementById(id);
    if (element !== null) found(element);
    return element !== null;
  });
}

/** Remembers the scroll of `ref`'s element per history entry and restores it when that entry shows again. */
export function useScrollMemory(ref: RefObject<HTMLElement | null>): void {
  const app = useApp();
  const router = app.router;
  const serial = useSyncExternalStore(router.subscribe, () => router.history.currentSerial());
  useLayoutEffect(() => {
    const element = ref.current;
    if (element === null) return undefined;
    const saved = scrollPlaceOf(router, serial) ?? { top: 0, left: 0 };
    let restoring = true;
    const place = () => ({ top: element.scrollTop, left: element.scrollLeft });
    // Rows may still be loading: try again until the place is reached or the wait is over.
    const cancel = retryUntil(() => {
      if (!restoring) return true;
      element.scrollTop = saved.top;
      element.scrollLeft = saved.left;
      const now = place();
      restoring = Math.abs(now.top - saved.top) >= 1 || Math.abs(now.left - saved.left) >= 1;
      return !restoring;
    });
    const keep = () => {
      if (!restoring) rememberScroll(router, serial, place());
    };
    // A person's own scroll ends the restore.
    const byUser = () => { restoring = false; };
    element.addEventListener('scroll', keep, { passive: true });
    for (const type of ['wheel', 'keydown', 'pointerdown'] as const) element.addEventListener(type, byUser, { passive: true });
    return () => {
      cancel();
      // Read before the body goes or the entry changes: scroll events can lag behind the last scroll.
      keep();
      element.removeEventListener('scroll', keep);
      for (const type of ['wheel', 'keydown', 'pointerdown'] as const) element.removeEventListener(type, byUser);
    };
  }, [router, serial, ref]);
}
