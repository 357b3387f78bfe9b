// Reading an answer's body: slow is fine while bytes keep coming, but a body
// that falls silent or grows past any answer the server sends is a failure,
// or one stalled server would hold the sync run (and every later one) forever.
import { NetworkError } from './sync-errors';
import { oneMiB, syncRequestTimeoutMs } from './sync-limits';

export type SyncTimers = {
  readonly setTimeout: (cb: () => void, ms: number) => unknown;
  readonly clearTimeout: (id: never) => void;
};

/** Far above the 4 MiB pages the server cuts; only a broken or hostile server sends more. */
export const syncAnswerMaxBytes = 64 * oneMiB;

type BodyReader = ReadableStreamDefaultReader<Uint8Array>;

async function readChunk(reader: BodyReader, timers: SyncTimers): Promise<Uint8Array | null> {
  let silent = false;
  const timer = timers.setTimeout(() => {
    silent = true;
    void reader.cancel().catch(() => undefined);
  }, syncRequestTimeoutMs);
  try {
    const chunk = await reader.read();
    if (silent) throw new NetworkError('timeout');
    return chunk.done ? null : chunk.value;
  } catch (error) {
    throw error instanceof NetworkError ? error : new NetworkError('fetch');
  } finally {
    // The platform clock's handle type is its own; it only ever comes back to it.
    timers.clearTimeout(timer as never);
  }
}

/** The body as text; a `NetworkError` when it cannot be read, stays silent for the request time-out or passes `syncAnswerMaxBytes`. */
export async function readSyncBody(response: Response, timers: SyncTimers): Promise<string> {
  if (response.body === null) return '';
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let text = '';
  let size = 0;
  for (;;) {
    const chunk = await readChunk(reader, timers);
    if (chunk === null) return text + decoder.decode();
    size += chunk.byteLength;
    if (size > syncAnswerMaxBytes) {
      void reader.cancel().catch(() => undefined);
      throw new NetworkError('fetch');
    }
    text += decoder.decode(chunk, { stream: true });
  }
}
