// The wire format between the host and its bridge: one shared definition for
// the entry script the host injects and the bridge module pages import.

/** The hidden global the host's entry script defines in every page. */
export const BRIDGE_GLOBAL = '__NIVORA_IPC__';
/** The host's script message handler. */
export const HANDLER_NAME = 'nivora';

export type Listener = (payload: unknown) => void;

export interface BridgeEntry {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, listener: Listener): () => void;
  /** Called by the host to deliver an event. */
  emit(event: string, payload: unknown): void;
}

/**
 * Reads one host reply: the command's value, or a thrown rejection that is
 * the host's error object ({code, message}) or its text.
 */
export function parseReply(reply: unknown): unknown {
  if (typeof reply !== 'string') throw new Error('the host sent a malformed reply');
  let envelope: unknown;
  try {
    envelope = JSON.parse(reply);
  } catch {
    throw new Error('the host sent a malformed reply');
  }
  if (typeof envelope !== 'object' || envelope === null || !('ok' in envelope)) {
    throw new Error('the host sent a malformed reply');
  }
  if (envelope.ok === true) return 'value' in envelope ? envelope.value : null;
  throw 'error' in envelope ? envelope.error : new Error('the host refused the call');
}
