// Test helper: host events in memory, with listen and emit.
export function fakeEventBus() {
  const listeners = new Map<string, Set<(p: unknown) => void>>();
  return {
    listen: (event: string, fn: (p: unknown) => void) => {
      const set = listeners.get(event) ?? new Set();
      set.add(fn);
      listeners.set(event, set);
      return () => void set.delete(fn);
    },
    emit: (event: string, payload: unknown) => [...(listeners.get(event) ?? [])].forEach((fn) => fn(payload)),
    count: () => [...listeners.values()].reduce((n, s) => n + s.size, 0),
  };
}
