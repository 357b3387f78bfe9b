// The desktop platform's global-shortcut client over the host's service:
// one accelerator at a time, calls kept in order on one chain.
import { toHostAccelerator, type HotkeyRegistration } from '../../commands/keyboard/capture-chord';
import type { Invoke } from './bridge';

type Listen = (event: string, listener: (payload: unknown) => void) => () => void;

export const hotkeyPressedEvent = 'global-shortcut:pressed';

export type GlobalShortcuts = {
  register(chord: string): Promise<HotkeyRegistration>;
  unregister(): Promise<void>;
  onPressed(handler: () => void): () => void;
};

const messageOf = (error: unknown): string => {
  if (typeof error === 'string' && error !== '') return error;
  if (typeof error === 'object' && error !== null) {
    const { message } = error as { message?: unknown };
    if (typeof message === 'string' && message !== '') return message;
  }
  return 'registration failed';
};

export function createGlobalShortcuts(invoke: Invoke, listen: Listen): GlobalShortcuts {
  const handlers = new Set<() => void>();
  let chain: Promise<unknown> = Promise.resolve();
  let registered: string | null = null;
  let stopListening: (() => void) | null = null;

  const call = (command: string, shortcut: string) => invoke(`plugin:global-shortcut|${command}`, { shortcut });
  const release = async (accelerator: string) => {
    if ((await call('is_registered', accelerator)) === true) await call('unregister', accelerator);
  };
  const queue = <T>(job: () => Promise<T>): Promise<T> => {
    const next = chain.then(job, job);
    chain = next.catch(() => {});
    return next;
  };

  function ensureListening(): void {
    stopListening ??= listen(hotkeyPressedEvent, (payload) => {
      const state = typeof payload === 'object' && payload !== null ? (payload as { state?: unknown }).state : undefined;
      if (state !== 'Pressed') return;
      for (const handler of [...handlers]) handler();
    });
  }

  return {
    async register(chord) {
      const accelerator = toHostAccelerator(chord);
      if (accelerator === null) return { status: 'conflict', reason: 'invalid chord' };
      return queue(async (): Promise<HotkeyRegistration> => {
        try {
          ensureListening();
          if (registered !== null) await release(registered);
          registered = null;
          await release(accelerator);
          await call('register', accelerator);
          registered = accelerator;
          return { status: 'ok' };
        } catch (error) {
          const code = typeof error === 'object' && error !== null ? (error as { code?: unknown }).code : undefined;
          if (code === 'unsupported') return { status: 'unavailable', reason: messageOf(error) };
          return { status: 'conflict', reason: messageOf(error) };
        }
      });
    },
    unregister: () =>
      queue(async () => {
        if (registered === null) return;
        const accelerator = registered;
        registered = null;
        await release(accelerator);
      }),
    onPressed(handler) {
      handlers.add(handler);
      return () => void handlers.delete(handler);
    },
  };
}
