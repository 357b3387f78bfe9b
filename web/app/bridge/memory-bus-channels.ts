// Test support: broadcast channels in memory, each delivering to the others
// a clone of what it posts, a microtask later, as the browser's do.
import type { BusChannel } from './bus';

export function memoryChannels(): () => BusChannel {
  const open = new Set<{ listeners: Set<(e: { data: unknown }) => void> }>();
  return (): BusChannel => {
    const self = { listeners: new Set<(e: { data: unknown }) => void>() };
    open.add(self);
    return {
      postMessage(message) {
        for (const other of open) {
          if (other === self) continue;
          for (const l of other.listeners) queueMicrotask(() => l({ data: structuredClone(message) }));
        }
      },
      addEventListener: (_t, l) => self.listeners.add(l),
      removeEventListener: (_t, l) => self.listeners.delete(l),
      close: () => open.delete(self),
    };
  };
}
