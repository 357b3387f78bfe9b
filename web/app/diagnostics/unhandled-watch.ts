// Logs promise rejections nobody handled, one listener per window however
// many parts of the app ask for it.
import { logUncaught, type ErrorLogger } from './uncaught';

export type WatchTarget = Pick<Window, 'addEventListener' | 'removeEventListener'>;

/** Returns `watchUnhandled(target)`, which answers the function that stops this one watch. */
export function createUnhandledWatch(logger: () => ErrorLogger | undefined) {
  const watchers = new WeakMap<WatchTarget, { count: number; listener: (e: PromiseRejectionEvent) => void }>();
  return function watchUnhandled(target: WatchTarget): () => void {
    let entry = watchers.get(target);
    if (!entry) {
      const listener = (event: PromiseRejectionEvent) => {
        event.preventDefault();
        logUncaught('background', event.reason, null, logger());
      };
      entry = { count: 0, listener };
      watchers.set(target, entry);
      target.addEventListener('unhandledrejection', listener);
    }
    entry.count += 1;
    let removed = false;
    return () => {
      if (removed || !entry) return;
      removed = true;
      entry.count -= 1;
      if (entry.count === 0) {
        target.removeEventListener('unhandledrejection', entry.listener);
        watchers.delete(target);
      }
    };
  };
}
