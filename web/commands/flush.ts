// Flushing typed edits before quitting: each window writes its editors' kept
// values ahead and checks them, and one window asks all others over the bus.
import { K } from '../core/k';
import { globalTimers, type FieldWrite, type SaveJournalEntry, type Timers } from './save-journal';
import { valuesEqual } from './values-equal';

export type Flusher = () => Promise<void>;

export function flushKeptEdits(options: {
  taskId: string;
  flush: () => Promise<void>;
  snapshot: () => { kept: Readonly<Record<string, unknown>> };
  entries: () => Promise<readonly SaveJournalEntry[]>;
  checkpoint?: (write: FieldWrite) => Promise<unknown>;
}): Flusher {
  const { taskId } = options;
  return async () => {
    await options.flush();
    const kept = Object.entries(options.snapshot().kept).filter(
      ([field, value]) => !(field === 'title' && typeof value === 'string' && value.trim() === ''),
    );
    if (kept.length === 0) return;
    if (options.checkpoint) {
      for (const [field, value] of kept) await options.checkpoint({ entity: 'task', entityId: taskId, field, value });
    }
    const last = new Map<string, SaveJournalEntry>();
    for (const e of await options.entries()) if (e.entity === 'task' && e.entityId === taskId) last.set(e.field, e);
    for (const [field, value] of kept) {
      const entry = last.get(field);
      if (!entry || !valuesEqual(entry.value, value)) throw new Error('editor value has no durable journal acknowledgement');
    }
  };
}

type FlushRequest = { request: string };
type FlushAck = { request: string; label: string; ok: boolean };

/** The cross-window bus as the broker uses it. */
export interface FlushBus {
  readonly origin: string;
  emit(event: 'app:flush-request', payload: FlushRequest): void;
  emit(event: 'app:flush-ack', payload: FlushAck): void;
  on(event: 'app:flush-request', handler: (payload: FlushRequest) => void): () => void;
  on(event: 'app:flush-ack', handler: (payload: FlushAck) => void): () => void;
}

export interface FlushBroker {
  register(flusher: Flusher): () => void;
  all(): Promise<boolean>;
  dispose(): void;
}

const RESEND_MS = 500;

export function createFlushBroker(options: {
  bus: FlushBus;
  label: string;
  peers: () => Promise<readonly string[]>;
  report: (error?: unknown) => void;
  timers?: Timers;
}): FlushBroker {
  const { bus, label, report } = options;
  const timers = options.timers ?? globalTimers;
  const flushers = new Set<Flusher>();
  const answered = new Set<string>();
  const collectors = new Map<string, (from: string, ok: boolean) => void>();
  const cancels = new Set<() => void>();
  let counter = 0;
  let disposed = false;

  async function runFlushers(): Promise<boolean> {
    const results = await Promise.allSettled([...flushers].map((f) => Promise.resolve().then(f)));
    return results.every((r) => r.status === 'fulfilled');
  }

  const unsubscribe = [
    bus.on('app:flush-request', ({ request }) => {
      if (answered.has(request)) return;
      answered.add(request);
      void runFlushers().then((ok) => {
        if (!disposed) bus.emit('app:flush-ack', { request, label, ok });
      });
    }),
    bus.on('app:flush-ack', ({ request, label: from, ok }) => collectors.get(request)?.(from, ok)),
  ];

  function all(): Promise<boolean> {
    if (disposed) return Promise.resolve(false);
    const request = `${bus.origin}:${++counter}`;
    const awaited = new Set([label]);
    let result = true;
    let peersKnown = false;
    let ownAnswered = false;
    let resend: unknown = null;
    return new Promise<boolean>((resolve) => {
      let settled = false;
      const settle = (value: boolean) => {
        if (settled) return;
        settled = true;
        timers.clearTimeout(timeout);
        if (resend !== null) timers.clearTimeout(resend);
        collectors.delete(request);
        cancels.delete(cancel);
        resolve(value);
      };
      const cancel = () => settle(false);
      cancels.add(cancel);
      const timeout = timers.setTimeout(() => {
        report(new Error('flush request timed out'));
        settle(peersKnown && result && ownAnswered);
      }, K.syncRequestTimeoutSec * 1000);
      const collect = (from: string, ok: boolean) => {
        if (!awaited.delete(from)) return;
        if (from === label) ownAnswered = true;
        result &&= ok;
        if (awaited.size === 0) settle(result);
      };
      const emitAgain = () => {
        if (settled) return;
        bus.emit('app:flush-request', { request });
        resend = timers.setTimeout(emitAgain, RESEND_MS);
      };
      options.peers().then(
        (peers) => {
          if (settled) return;
          peersKnown = true;
          for (const peer of peers) if (peer !== label) awaited.add(peer);
          collectors.set(request, collect);
          void runFlushers().then((ok) => collect(label, ok));
          emitAgain();
        },
        (error: unknown) => {
          report(error);
          settle(false);
        },
      );
    });
  }

  return {
    register(flusher) {
      flushers.add(flusher);
      return () => flushers.delete(flusher);
    },
    all,
    dispose() {
      disposed = true;
      for (const cancel of [...cancels]) cancel();
      for (const off of unsubscribe) off();
      flushers.clear();
    },
  };
}
