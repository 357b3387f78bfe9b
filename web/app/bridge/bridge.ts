// The web UI's one door to the host: commands out, events in.
import { BRIDGE_GLOBAL, type BridgeEntry, type Listener } from './bridge-protocol';

function entry(): BridgeEntry | undefined {
  return (globalThis as Record<string, unknown>)[BRIDGE_GLOBAL] as BridgeEntry | undefined;
}

/** Whether the page runs inside the host. */
export function hasHost(): boolean {
  return entry() !== undefined;
}

/**
 * Calls a host or plugin command. Rejects with the host's error object
 * ({code, message}) or, for refusals and undecodable arguments, its text.
 */
export function invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown> {
  const host = entry();
  if (!host) return Promise.reject(new Error('not running inside the host'));
  return host.invoke(cmd, args);
}

/** The shape of `invoke`, for the modules that are handed it. */
export type Invoke = typeof invoke;

/** Subscribes to a host event; returns the unsubscribe function. */
export function listen(event: string, listener: Listener): () => void {
  const host = entry();
  if (!host) return () => {};
  return host.listen(event, listener);
}
