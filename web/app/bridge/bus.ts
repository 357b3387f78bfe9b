// The cross-window bus: every message checked on the way out and in, and a
// window never hears itself.
import { busEvents, checkedBusFields, isBusEvent, isPlainObject, type BusDelivery, type BusEvent, type BusPayload } from './bus-events';

export const BUS_CHANNEL = 'nivora';

/** The part of BroadcastChannel the bus uses. */
export type BusChannel = {
  postMessage(message: unknown): void;
  addEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
  removeEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
  close(): void;
};

export type BusLog = (message: string, detail?: unknown) => void;

export function openBusChannel(log: BusLog = console.warn): BusChannel | undefined {
  if (typeof BroadcastChannel === 'undefined') return undefined;
  try {
    return new BroadcastChannel(BUS_CHANNEL);
  } catch (error) {
    log('[bus] BroadcastChannel unavailable; this tab runs alone', error);
    return undefined;
  }
}

type Handler = (payload: never) => void;

export function createBus({ origin, channel, log = console.warn }: { origin: string; channel?: BusChannel; log?: BusLog }) {
  const handlers = new Map<string, Handler[]>();
  let closed = false;

  function receive(event: { data: unknown }): void {
    if (closed) return;
    const data = event.data;
    if (!isPlainObject(data) || !isBusEvent(data.event) || !isPlainObject(data.payload)) {
      log('[bus] ignored a message that is not an Nivora bus event');
      return;
    }
    const name = data.event;
    const { v, from, ...fields } = data.payload;
    if (v !== 1) return;
    const checked = typeof from === 'string' && from !== '' ? checkedBusFields(name, fields) : null;
    if (checked === null) {
      log(`[bus] ignored an invalid ${name} payload`);
      return;
    }
    if (from === origin) return;
    if (checked.dropped.length > 0) log(`[bus] dropped invalid ${checked.dropped.join(', ')} from a ${name} payload`);
    const payload = checked.dropped.length > 0 ? { ...checked.fields, v, from } : data.payload;
    for (const handler of [...(handlers.get(name) ?? [])]) {
      try {
        (handler as (p: unknown) => void)(payload);
      } catch (error) {
        log(`[bus] a ${name} handler failed`, error);
      }
    }
  }

  channel?.addEventListener('message', receive);

  return {
    origin,
    emit<E extends BusEvent>(event: E, payload: BusPayload<E>): void {
      if (!isBusEvent(event)) throw new TypeError(`[bus] unknown event ${String(event)}`);
      if (!isPlainObject(payload) || !busEvents[event].safeParse(payload).success) {
        throw new TypeError(`[bus] ${event} payload is not a MW-03 scope hint`);
      }
      if (closed || !channel) return;
      channel.postMessage({ event, payload: { ...structuredClone(payload), v: 1, from: origin } });
    },
    on<E extends BusEvent>(event: E, handler: (payload: BusDelivery<E>) => void): () => void {
      const list = handlers.get(event) ?? [];
      list.push(handler as Handler);
      handlers.set(event, list);
      return () => {
        const now = handlers.get(event);
        if (now) handlers.set(event, now.filter((h) => h !== (handler as Handler)));
      };
    },
    close(): void {
      if (closed) return;
      closed = true;
      handlers.clear();
      channel?.removeEventListener('message', receive);
      channel?.close();
    },
  };
}

export type Bus = ReturnType<typeof createBus>;
