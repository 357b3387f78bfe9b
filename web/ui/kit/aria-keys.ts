// The value of "aria-keyshortcuts" for a shortcut text on a platform.
import { ariaKeys } from '../../i18n/keycaps';
import type { UiOs } from './env';

/** Nothing for an empty combination, a chord or a pointer gesture ("<…>"). */
export function ariaKeysOf(combo: string, os: UiOs): string | undefined {
  return ariaKeys(combo, os);
}
