// One queue per store: operations that change its sync state run one after
// another, in call order, whatever their scope; a failure does not stop the next.
import type { SqlExecutor } from '../../store/executor';

export interface SyncQueue {
  run<T>(operation: () => Promise<T>): Promise<T>;
}

const queues = new WeakMap<SqlExecutor, SyncQueue>();

function createSyncQueue(): SyncQueue {
  let tail: Promise<unknown> = Promise.resolve();
  return {
    run(operation) {
      const next = tail.then(operation, operation);
      // The chain only orders the work; each caller sees its own failure.
      tail = next.catch(() => undefined);
      return next;
    },
  };
}

export function syncQueueOf(executor: SqlExecutor): SyncQueue {
  let queue = queues.get(executor);
  if (!queue) {
    queue = createSyncQueue();
    queues.set(executor, queue);
  }
  return queue;
}
