// What views still hold unsaved goes out before the lock closes: every
// flusher runs, the lock waits for them at most 1.5 s and then closes anyway.
export type Flusher = () => Promise<unknown> | unknown;

export const BEFORE_LOCK_FLUSH_TIMEOUT_MS = 1500;

export async function runFlushers(
  flushers: ReadonlySet<Flusher>,
  report: (message: string) => void,
  wait: (ms: number) => Promise<void> = (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
): Promise<void> {
  if (flushers.size === 0) return;
  const runs = [...flushers].map(async (flush) => {
    try {
      await flush();
    } catch {
      report('[security] a beforeLock flush failed; locking anyway');
    }
  });
  const timedOut = Symbol('timeout');
  const outcome = await Promise.race([Promise.all(runs), wait(BEFORE_LOCK_FLUSH_TIMEOUT_MS).then(() => timedOut)]);
  if (outcome === timedOut) report('[security] a beforeLock flush timed out; locking anyway');
}
