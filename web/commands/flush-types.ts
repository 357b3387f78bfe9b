// What the flush broker and its parts share: a flusher and the cross-window bus.
export type Flusher = () => Promise<void>;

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
