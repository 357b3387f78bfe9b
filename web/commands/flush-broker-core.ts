// The flush broker's private record, and the answer this window gives to a
// flush request from any window (itself included), once per request.
import type { Timers } from './save-journal';
import type { Flusher, FlushBus } from './flush-types';

export interface FlushBrokerCore {
  readonly bus: FlushBus;
  readonly label: string;
  readonly peers: () => Promise<readonly string[]>;
  readonly report: (error?: unknown) => void;
  readonly timers: Timers;
  readonly flushers: Set<Flusher>;
  readonly answered: Set<string>;
  /** Per open request: takes each window's acknowledgement. */
  readonly collectors: Map<string, (from: string, ok: boolean) => void>;
  readonly cancels: Set<() => void>;
  counter: number;
  disposed: boolean;
}

/** True when every registered flusher resolved. */
export async function runBrokerFlushers(core: FlushBrokerCore): Promise<boolean> {
  const results = await Promise.allSettled([...core.flushers].map((f) => Promise.resolve().then(f)));
  return results.every((r) => r.status === 'fulfilled');
}

/** Subscribes to requests and acknowledgements on the bus; returns the unsubscribers. */
export function listenForFlushes(core: FlushBrokerCore): (() => void)[] {
  const { bus, label } = core;
  return [
    bus.on('app:flush-request', ({ request }) => {
      if (core.answered.has(request)) return;
      core.answered.add(request);
      void runBrokerFlushers(core).then((ok) => {
        if (!core.disposed) bus.emit('app:flush-ack', { request, label, ok });
      });
    }),
    bus.on('app:flush-ack', ({ request, label: from, ok }) => core.collectors.get(request)?.(from, ok)),
  ];
}
