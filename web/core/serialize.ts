// Strictly sequential asynchronous work per key (Part 1.102).

// The tail of each key's queue; keys are held weakly, so a dropped key frees its queue.
const tails = new WeakMap<object, Promise<void>>();

const settle = (): void => undefined;

/**
 * Runs `work` after every earlier work queued under the same key has settled
 * (fulfilled or rejected). Without a key the work runs at once.
 */
export function serializeByKey<T>(key: object | null | undefined, work: () => T | PromiseLike<T>): Promise<T> {
  if (key === null || key === undefined) {
    try {
      return Promise.resolve(work());
    } catch (e) {
      return Promise.reject(e);
    }
  }
  const previous = tails.get(key);
  const run: Promise<T> = previous ? previous.then(work) : new Promise<T>((resolve) => resolve(work()));
  const tail = run.then(settle, settle);
  tails.set(key, tail);
  // Forget the queue once it drains so nothing lingers for a long-lived key.
  void tail.then(() => {
    if (tails.get(key) === tail) tails.delete(key);
  });
  return run;
}
