// The shared rules of a control that can be blocked: no click, no Enter or Space.
import type { KeyboardEvent, MouseEvent } from 'react';

export type AriaPopup = boolean | 'menu' | 'listbox' | 'tree' | 'grid' | 'dialog';

/** "true" or "false" for a boolean state, nothing when the state is not given. */
export const ariaBool = (value: boolean | undefined): 'true' | 'false' | undefined =>
  value === undefined ? undefined : value ? 'true' : 'false';

export function blockedClick(blocked: boolean, run: ((e: MouseEvent<HTMLElement>) => void) | undefined) {
  return (e: MouseEvent<HTMLElement>) => {
    if (blocked) {
      e.preventDefault();
      return;
    }
    run?.(e);
  };
}

/** True (and the default prevented) for an activation key on a blocked control. */
export function blockedKey(blocked: boolean, e: KeyboardEvent<HTMLElement>): boolean {
  if (!blocked || (e.key !== 'Enter' && e.key !== ' ')) return false;
  e.preventDefault();
  return true;
}
