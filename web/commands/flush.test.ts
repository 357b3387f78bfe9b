import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFlushBroker, flushKeptEdits, type FlushBus } from './flush';
import type { SaveJournalEntry } from './save-journal';

type Handler = (payload: never) => void;

/** Windows on one in-memory channel; like the real bus, a window never hears itself. */
function hub() {
  const windows: { origin: string; handlers: Map<string, Handler[]> }[] = [];
  const sent: string[] = [];
  return {
    sent,
    bus(origin: string): FlushBus {
      const me = { origin, handlers: new Map<string, Handler[]>() };
      windows.push(me);
      return {
        origin,
        emit(event: string, payload: unknown) {
          sent.push(`${origin}>${event}`);
          for (const w of windows) {
            if (w !== me) for (const h of w.handlers.get(event) ?? []) queueMicrotask(() => (h as (p: unknown) => void)(payload));
          }
        },
        on(event: string, handler: Handler) {
          me.handlers.set(event, [...(me.handlers.get(event) ?? []), handler]);
          return () => me.handlers.set(event, (me.handlers.get(event) ?? []).filter((h) => h !== handler));
        },
      } as FlushBus;
    },
  };
}

const entry = (field: string, value: unknown): SaveJournalEntry => ({
  id: `pc_${field}`, sourceId: 'local', entity: 'task', entityId: 'task_a', field, value, attemptedAt: '2026-03-01T12:00:00.000Z',
});

describe('flushKeptEdits', () => {
  it('writes kept fields ahead but never a blank title', async () => {
    const written: string[] = [];
    const journal: SaveJournalEntry[] = [];
    const flusher = flushKeptEdits({
      taskId: 'task_a',
      flush: async () => undefined,
      snapshot: () => ({ kept: { title: '  ', notes: 'n' } }),
      entries: async () => journal,
      checkpoint: async (w) => {
        written.push(w.field);
        journal.push(entry(w.field, w.value));
      },
    });
    await flusher();
    expect(written).toEqual(['notes']);
  });

  it('fails when the journal holds another value than the kept one', async () => {
    const flusher = flushKeptEdits({
      taskId: 'task_a',
      flush: async () => undefined,
      snapshot: () => ({ kept: { notes: 'typed' } }),
      entries: async () => [entry('notes', 'older')],
    });
    await expect(flusher()).rejects.toThrow('editor value has no durable journal acknowledgement');
  });
});

describe('flush broker', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('collects the acknowledgement of a window with no flushers', async () => {
    const h = hub();
    const main = createFlushBroker({ bus: h.bus('m'), label: 'main', peers: async () => ['task-1'], report: vi.fn() });
    createFlushBroker({ bus: h.bus('t'), label: 'task-1', peers: async () => [], report: vi.fn() });
    const all = main.all();
    await vi.advanceTimersByTimeAsync(0);
    await expect(all).resolves.toBe(true);
  });

  it('answers a re-sent request once and ands a failed peer into the result', async () => {
    const h = hub();
    const main = createFlushBroker({ bus: h.bus('m'), label: 'main', peers: async () => ['task-1'], report: vi.fn() });
    const peer = createFlushBroker({ bus: h.bus('t'), label: 'task-1', peers: async () => [], report: vi.fn() });
    const slow = vi.fn(() => new Promise<void>((_, reject) => setTimeout(() => reject(new Error('x')), 1200)));
    peer.register(slow);
    const all = main.all();
    await vi.advanceTimersByTimeAsync(2000);
    await expect(all).resolves.toBe(false);
    expect([slow.mock.calls.length, h.sent.filter((s) => s === 't>app:flush-ack').length]).toEqual([1, 1]);
  });

  it('settles true after the timeout when only a silent peer is missing, and reports it', async () => {
    const h = hub();
    const report = vi.fn();
    const main = createFlushBroker({ bus: h.bus('m'), label: 'main', peers: async () => ['task-9'], report });
    const all = main.all();
    await vi.advanceTimersByTimeAsync(30_000);
    await expect(all).resolves.toBe(true);
    expect(report).toHaveBeenCalledOnce();
  });

  it('settles false when its own flusher fails', async () => {
    const h = hub();
    const main = createFlushBroker({ bus: h.bus('m'), label: 'main', peers: async () => [], report: vi.fn() });
    main.register(async () => { throw new Error('editor refused'); });
    const all = main.all();
    await vi.advanceTimersByTimeAsync(0);
    await expect(all).resolves.toBe(false);
  });

  it('answers false after dispose without sending anything', async () => {
    const h = hub();
    const main = createFlushBroker({ bus: h.bus('m'), label: 'main', peers: async () => [], report: vi.fn() });
    main.dispose();
    await expect(main.all()).resolves.toBe(false);
    expect(h.sent).toEqual([]);
  });

  it('settles an open request with false on dispose', async () => {
    const h = hub();
    const main = createFlushBroker({ bus: h.bus('m'), label: 'main', peers: async () => ['task-9'], report: vi.fn() });
    const all = main.all();
    await vi.advanceTimersByTimeAsync(0);
    main.dispose();
    await expect(all).resolves.toBe(false);
  });
});
