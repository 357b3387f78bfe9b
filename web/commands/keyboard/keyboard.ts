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
  /** Told when the pointer kind changes or a hardware keyboard is first seen. */
  readonly subscribe: (listener: () => void) => () => void;
};

export function createKeyboard(env: KeyboardEnv) {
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
      subscribe: env.subscribe,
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
