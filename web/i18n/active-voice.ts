// The activity feed speaks in the active voice: entries under "act.active."
// take the place of their passive twins under "act.s." before a language
// object is built.
import type { Catalogue } from './types';

const ACTIVE = /^act\.active\.([A-Za-z0-9]+)\.(self|m|f|named|any)$/;
const ALL_VARIANTS = ['self', 'm', 'f', 'named'] as const;

/** A copy of the catalogue with the twins applied; absent twins are not created. */
export function expandGenderedMessages(messages: Catalogue): Catalogue {
  const out: Record<string, Catalogue[string]> = { ...messages };
  for (const [key, entry] of Object.entries(messages)) {
    const match = ACTIVE.exec(key);
    if (!match) continue;
    const [, name, variant] = match as unknown as [string, string, string];
    const variants = variant === 'any' ? ALL_VARIANTS : [variant];
    for (const v of variants) {
      const twin = `act.s.${name}.${v}`;
      if (Object.hasOwn(messages, twin)) out[twin] = entry;
    }
  }
  return Object.freeze(out);
}
