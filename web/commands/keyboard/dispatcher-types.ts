// The types the keydown dispatcher and its parts share: handlers, escape steps, options.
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
