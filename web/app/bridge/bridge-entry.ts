// The host injects this bundle at document start in the top frame of every
// page: it captures the host's message port before page scripts run and
// defines the hidden, frozen entry point the bridge module uses.
import { BRIDGE_GLOBAL, HANDLER_NAME, parseReply, type BridgeEntry, type Listener } from './bridge-protocol';

// Bound by the host around this script: the secret of this web view that
// tells its calls from those of any other frame.
declare const __bridgeToken: string;

type Port = { postMessage(message: unknown): Promise<unknown> };
type WebKitGlobal = { webkit?: { messageHandlers?: Record<string, Port | undefined> } };

const port = (globalThis as WebKitGlobal).webkit?.messageHandlers?.[HANDLER_NAME];
// Captured now so that later changes to the page's globals cannot redirect calls.
const post = port?.postMessage;
const apply = Reflect.apply;
const token = __bridgeToken;
const listeners = new Map<string, Set<Listener>>();

const entry: BridgeEntry = Object.freeze({
  invoke(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    if (!port || !post) return Promise.reject(new Error('the host bridge is missing'));
    const reply = apply(post, port, [{ cmd, args, token }]) as Promise<unknown>;
    return reply.then(parseReply);
  },
  listen(event: string, listener: Listener): () => void {
    let set = listeners.get(event);
    if (!set) {
      set = new Set();
      listeners.set(event, set);
    }
    set.add(listener);
    return () => {
      listeners.get(event)?.delete(listener);
    };
  },
  emit(event: string, payload: unknown): void {
    for (const listener of [...(listeners.get(event) ?? [])]) {
      try {
        listener(payload);
      } catch (error) {
        console.error(`[bridge] a listener of ${event} failed`, error);
      }
    }
  },
});

Object.defineProperty(globalThis, BRIDGE_GLOBAL, {
  value: entry,
  writable: false,
  enumerable: false,
  configurable: false,
});
