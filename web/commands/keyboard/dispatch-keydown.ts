// One keydown through the dispatcher's order: always-keys, the Escape chain,
// a pending "G" sequence, then the first eligible shortcut.
import { K } from '../../core/k';
import type { DispatcherOptions, EscapeHandlers, ShortcutHandler } from './dispatcher-types';
import { isBareModifier, isComposingKey, isTextField } from './key-target';
import type { GoView, Binding, Trigger, TriggerArg } from './shortcut-table';

type Pending = { binding: Binding; trigger: Trigger; at: number };

/** The dispatcher's private record. */
export interface DispatchState {
  readonly options: DispatcherOptions;
  readonly now: () => number;
  readonly desktop: boolean;
  readonly handlers: Map<string, ShortcutHandler[]>;
  escape: EscapeHandlers | null;
  pending: Pending | null;
}

/** Offers the key to the binding's handlers, newest first; the first that takes it ends the default. */
function runHandlers(state: DispatchState, binding: Binding, trigger: Trigger, arg: TriggerArg, event: KeyboardEvent): boolean {
  const list = state.handlers.get(binding.id) ?? [];
  for (const h of [...list].reverse()) {
    if (h({ binding, trigger, arg, target: event.target, event })) {
      event.preventDefault();
      return true;
    }
  }
  return false;
}

function runEscape(state: DispatchState, event: KeyboardEvent, inText: boolean): boolean {
  const { escape } = state;
  if (escape?.cancelRename?.()) return true;
  if (state.options.layers.handleKeyDown(event)) return true;
  if (inText && event.target instanceof HTMLElement) {
    event.target.blur();
    return true;
  }
  return escape?.leaveSelection?.() === true || escape?.closePanel?.() === true;
}

function consumeSequence(state: DispatchState, event: KeyboardEvent, inText: boolean): boolean {
  const p = state.pending;
  state.pending = null;
  if (!p || state.now() - p.at > K.gSequenceMs) return false;
  if (inText || event.ctrlKey || event.metaKey || event.altKey || !state.options.singleKeys()) return false;
  const view = p.trigger.then?.find(([letter]) => event.code === `Key${letter}`)?.[1];
  return view !== undefined && runHandlers(state, p.binding, p.trigger, view satisfies GoView, event);
}

function eligible(state: DispatchState, binding: Binding, trigger: Trigger, inText: boolean): boolean {
  return (binding.owner === 'global' || binding.owner === 'focused') &&
    !(trigger.single && !state.options.singleKeys()) && !(trigger.desktopOnly && !state.desktop) && (!inText || trigger.inText);
}

export function dispatchKeyDown(state: DispatchState, event: KeyboardEvent): boolean {
  if (isComposingKey(event)) return false;
  const inText = isTextField(event.target);
  const matches = state.options.table.matching(event);
  for (const m of matches) {
    if (m.trigger.always && !event.defaultPrevented && runHandlers(state, m.binding, m.trigger, m.trigger.arg, event)) return true;
  }
  if (event.key === 'Escape' && !event.defaultPrevented && runEscape(state, event, inText)) {
    event.preventDefault();
    return true;
  }
  if (event.defaultPrevented) return void (state.pending = null), false;
  if (isBareModifier(event.key)) return false;
  if (state.options.layers.hasOpenLayer()) return void (state.pending = null), false;
  if (state.pending && consumeSequence(state, event, inText)) return true;
  const first = matches.find((m) => eligible(state, m.binding, m.trigger, inText));
  if (!first) return false;
  if (first.trigger.then) {
    if (!state.handlers.get(first.binding.id)?.length) return false;
    state.pending = { binding: first.binding, trigger: first.trigger, at: state.now() };
    event.preventDefault();
    return true;
  }
  return runHandlers(state, first.binding, first.trigger, first.trigger.arg, event);
}
