// The keydown dispatcher of a window: always-keys, the Escape chain, "G"
// sequences, then the first matching global or focused shortcut.
import { K } from '../../core/k';
import type { GoView, Binding, ShortcutTable, Trigger, TriggerArg } from './shortcut-table';
import { isBareModifier, isComposingKey, isTextField } from './key-target';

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

type Pending = { binding: Binding; trigger: Trigger; at: number };

export function createDispatcher(options: DispatcherOptions): Dispatcher {
  const now = options.now ?? (() => Date.now());
  const desktop = options.desktop ?? true;
  const handlers = new Map<string, ShortcutHandler[]>();
  let escape: EscapeHandlers | null = null;
  let pending: Pending | null = null;

  const run = (binding: Binding, trigger: Trigger, arg: TriggerArg, event: KeyboardEvent): boolean => {
    const list = handlers.get(binding.id) ?? [];
    for (const h of [...list].reverse()) {
      if (h({ binding, trigger, arg, target: event.target, event })) {
        event.preventDefault();
        return true;
      }
    }
    return false;
  };

  const runEscape = (event: KeyboardEvent, inText: boolean): boolean => {
    if (escape?.cancelRename?.()) return true;
    if (options.layers.handleKeyDown(event)) return true;
    if (inText && event.target instanceof HTMLElement) {
      event.target.blur();
      return true;
    }
    return escape?.leaveSelection?.() === true || escape?.closePanel?.() === true;
  };

  const consumeSequence = (event: KeyboardEvent, inText: boolean): boolean => {
    const p = pending;
    pending = null;
    if (!p || now() - p.at > K.gSequenceMs) return false;
    if (inText || event.ctrlKey || event.metaKey || event.altKey || !options.singleKeys()) return false;
    const view = p.trigger.then?.find(([letter]) => event.code === `Key${letter}`)?.[1];
    return view !== undefined && run(p.binding, p.trigger, view satisfies GoView, event);
  };

  const eligible = (binding: Binding, trigger: Trigger, inText: boolean) =>
    (binding.owner === 'global' || binding.owner === 'focused') &&
    !(trigger.single && !options.singleKeys()) && !(trigger.desktopOnly && !desktop) && (!inText || trigger.inText);

  const handleKeyDown = (event: KeyboardEvent): boolean => {
    if (isComposingKey(event)) return false;
    const inText = isTextField(event.target);
    const matches = options.table.matching(event);
    for (const m of matches) {
      if (m.trigger.always && !event.defaultPrevented && run(m.binding, m.trigger, m.trigger.arg, event)) return true;
    }
    if (event.key === 'Escape' && !event.defaultPrevented && runEscape(event, inText)) {
      event.preventDefault();
      return true;
    }
    if (event.defaultPrevented) return void (pending = null), false;
    if (isBareModifier(event.key)) return false;
    if (options.layers.hasOpenLayer()) return void (pending = null), false;
    if (pending && consumeSequence(event, inText)) return true;
    const first = matches.find((m) => eligible(m.binding, m.trigger, inText));
    if (!first) return false;
    if (first.trigger.then) {
      if (!handlers.get(first.binding.id)?.length) return false;
      pending = { binding: first.binding, trigger: first.trigger, at: now() };
      event.preventDefault();
      return true;
    }
    return run(first.binding, first.trigger, first.trigger.arg, event);
  };

  return {
    handleKeyDown,
    on(bindingId, handler) {
      handlers.set(bindingId, [...(handlers.get(bindingId) ?? []), handler]);
      return () => handlers.set(bindingId, (handlers.get(bindingId) ?? []).filter((h) => h !== handler));
    },
    setEscape(next) {
      escape = next;
      return () => {
        if (escape === next) escape = null;
      };
    },
    attach(target) {
      const listener = (e: Event) => void handleKeyDown(e as KeyboardEvent);
      target.addEventListener('keydown', listener);
      return () => target.removeEventListener('keydown', listener);
    },
    sequencePending: () => pending !== null && now() - pending.at <= K.gSequenceMs,
  };
}
