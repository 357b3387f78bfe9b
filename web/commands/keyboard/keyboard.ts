// The app object's keyboard member: the table, dispatchers, global bindings,
// regions and keycap helpers in one place.
import { createDispatcher, type DispatcherOptions } from './dispatcher';
import { bindGlobals } from './globals';
import { ariaKeyshortcuts, displayCombo, hintKeys, isSingleKeyRow, keycapStyleOf, keycapTokens } from './keycaps';
import { createRegions } from './regions';
import { buildShortcutTable } from './shortcut-table';

export type KeyboardEnv = {
  readonly platform: string;
  readonly userAgent: string;
  /** True while the primary pointer is coarse (touch). */
  readonly coarsePointer: () => boolean;
  readonly hardwareKeyboardSeen: () => boolean;
};

export function createKeyboard(env: KeyboardEnv) {
  const listeners = new Set<() => void>();
  const visible = () => !env.coarsePointer() || env.hardwareKeyboardSeen();
  return {
    createTable: buildShortcutTable,
    createDispatcher: (options: DispatcherOptions) => createDispatcher(options),
    bindGlobals,
    createRegions,
    keycaps: {
      get visible() {
        return visible();
      },
      subscribe(listener: () => void) {
        listeners.add(listener);
        return () => void listeners.delete(listener);
      },
      /** Called by the shell when the pointer kind or keyboard presence may have changed. */
      refresh: () => listeners.forEach((l) => l()),
    },
    keycapStyle: keycapStyleOf(env.platform, env.userAgent),
    keycapTokens,
    ariaKeyshortcuts,
    displayCombo,
    hintKeys,
    isSingleKeyRow,
  };
}

export type Keyboard = ReturnType<typeof createKeyboard>;
