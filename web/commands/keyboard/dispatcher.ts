// The keydown dispatcher of a window: always-keys, the Escape chain, "G"
// sequences, then the first matching global or focused shortcut.
import { K } from '../../core/k';
import { dispatchKeyDown, type DispatchState } from './dispatch-keydown';
import type { DispatcherOptions, EscapeHandlers, ShortcutHandler } from './dispatcher-types';
export type { DispatcherOptions, EscapeHandlers, OverlayLayers, ShortcutEvent, ShortcutHandler } from './dispatcher-types';

export type Dispatcher = {
  readonly handleKeyDown: (event: KeyboardEvent) => boolean;
  readonly on: (bindingId: string, handler: ShortcutHandler) => () => void;
  readonly setEscape: (handlers: EscapeHandlers) => () => void;
  readonly attach: (target: EventTarget) => () => void;
  readonly sequencePending: () => boolean;
};

export function createDispatcher(options: DispatcherOptions): Dispatcher {
  const state: DispatchState = {
    options, now: options.now ?? (() => Date.now()), desktop: options.desktop ?? true,
    handlers: new Map(), escape: null, pending: null,
  };
  const { handlers } = state;
  const handleKeyDown = (event: KeyboardEvent): boolean => dispatchKeyDown(state, event);

  return {
    handleKeyDown,
    on(bindingId, handler) {
      handlers.set(bindingId, [...(handlers.get(bindingId) ?? []), handler]);
      return () => handlers.set(bindingId, (handlers.get(bindingId) ?? []).filter((h) => h !== handler));
    },
    setEscape(next) {
      state.escape = next;
      return () => {
        if (state.escape === next) state.escape = null;
      };
    },
    attach(target) {
      const listener = (e: Event) => void handleKeyDown(e as KeyboardEvent);
      target.addEventListener('keydown', listener);
      return () => target.removeEventListener('keydown', listener);
    },
    sequencePending: () => state.pending !== null && state.now() - state.pending.at <= K.gSequenceMs,
  };
}
