// The message catalogue: every family file under a writer's folder, merged.
import type { Entry, FamilyMessages } from './entry';

// Each family file exports its entries as `familyMessages`.
const modules = import.meta.glob<FamilyMessages>('./*/*.ts', { eager: true, import: 'familyMessages' });

function merge(): Readonly<Record<string, Entry>> {
  const out: Record<string, Entry> = {};
  for (const [file, entries] of Object.entries(modules)) {
    if (file.endsWith('.test.ts')) continue;
    for (const [key, entry] of Object.entries(entries ?? {})) {
      if (Object.hasOwn(out, key)) throw new Error(`catalogue: ${key} is defined twice (${file})`);
      out[key] = entry;
    }
  }
  return Object.freeze(out);
}

export const messages = merge();

/** Which family file defines each key; for the catalogue's own checks. */
export const messageFiles: Readonly<Record<string, readonly string[]>> = Object.freeze(
  Object.fromEntries(Object.entries(modules).map(([file, entries]) => [file, Object.keys(entries ?? {})])),
);
