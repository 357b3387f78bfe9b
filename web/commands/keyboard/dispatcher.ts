// The keydown dispatcher of a window: always-keys, the Escape chain, "G"
// sequences, then the first matching global or focused shortcut.
import { K } from '../../core/k';
import { dispatchKeyDown, type DispatchState } from './dispatch-keydown';
import type { Binding, ShortcutTable, Trigger, TriggerArg } from './shortcut-table';

export type ShortcutEvent = {
  readonly binding: Binding;
  readonly trigger: Trigger;
  readonly arg: TriggerArg;
  readonly target: EventTarget | null;
  readonly event: KeyboardEvent;
};
export type ShortcutHandler = (e: ShortcutEvent) => boolean;

export type EscapeHandlers = {
  readonly cancelRename?: () => boolean;
  readonly leaveSelection?: () => boolean;
  readonly closePanel?: () => boolean;
};

/** The overlay stack as the dispatcher needs it. */
export type OverlayLayers = {
  readonly hasOpenLayer: () => boolean;
  readonly handleKeyDown: (event: KeyboardEvent) => boolean;
};

export type DispatcherOptions = {
  readonly table: ShortcutTable;
  readonly layers: OverlayLayers;
  readonly singleKeys: () => boolean;
  readonly desktop?: boolean;
  readonly now?: () => number;
};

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
