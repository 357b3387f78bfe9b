// Flushing typed edits before quitting: each window writes its editors' kept
// values ahead and checks them, and one window asks all others over the bus.
import { listenForFlushes, type FlushBrokerCore } from './flush-broker-core';
import { flushAllWindows } from './flush-round';
import { globalTimers, type FieldWrite, type SaveJournalEntry, type Timers } from './save-journal';
import { valuesEqual } from './values-equal';
import type { Flusher, FlushBus } from './flush-types';
export type { Flusher, FlushBus } from './flush-types';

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

export interface FlushBroker {
  register(flusher: Flusher): () => void;
  all(): Promise<boolean>;
  dispose(): void;
}

export function createFlushBroker(options: {
  bus: FlushBus;
  label: string;
  peers: () => Promise<readonly string[]>;
  report: (error?: unknown) => void;
  timers?: Timers;
}): FlushBroker {
  const core: FlushBrokerCore = {
    bus: options.bus, label: options.label, peers: options.peers, report: options.report,
    timers: options.timers ?? globalTimers,
    flushers: new Set(), answered: new Set(), collectors: new Map(), cancels: new Set(),
    counter: 0, disposed: false,
  };
  const unsubscribe = listenForFlushes(core);
  return {
    register(flusher) {
      core.flushers.add(flusher);
      return () => core.flushers.delete(flusher);
    },
    all: () => flushAllWindows(core),
    dispose() {
      core.disposed = true;
      for (const cancel of [...core.cancels]) cancel();
      for (const off of unsubscribe) off();
      core.flushers.clear();
    },
  };
}
