import { readdirSync, readFileSync, existsSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import type { Entry } from './entry';
import { messageFiles, messages } from './messages';

const here = new URL('.', import.meta.url);
// Each writer's folder carries the exact key list its families must define.
const folders = readdirSync(here, { withFileTypes: true })
  .filter((d) => d.isDirectory() && existsSync(new URL(`${d.name}/expected-keys.json`, here)))
  .map((d) => d.name);

const placeholders = (text: string) => new Set([...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]));
const isPlural = (e: Entry): e is Extract<Entry, readonly [object, object]> => typeof e[0] === 'object';

function placeholdersOf(forms: Record<string, string | undefined>): string[] {
  const names = new Set<string>();
  for (const text of Object.values(forms)) for (const p of placeholders(text ?? '')) names.add(p ?? '');
  // A plural form may spell the number out ("one task"), so n is not compared.
  names.delete('n');
  return [...names].sort();
}

describe('message catalogue', () => {
  it.each(folders)('folder %s defines exactly its expected keys', (folder) => {
    const expected = JSON.parse(readFileSync(new URL(`${folder}/expected-keys.json`, here), 'utf8')) as string[];
    const defined = Object.entries(messageFiles)
      .filter(([file]) => file.startsWith(`./${folder}/`))
      .flatMap(([, keys]) => keys);
    expect([...defined].sort()).toEqual([...expected].sort());
  });

  it('has the whole key set once every writer folder is present', () => {
    if (folders.length < 3) return;
    expect(Object.keys(messages)).toHaveLength(2801);
  });

  it('gives every entry non-empty texts with the same parameters in both languages', () => {
    const faults: string[] = [];
    for (const [key, entry] of Object.entries(messages)) {
      if (isPlural(entry)) {
        const [en, ar] = entry;
        const forms = [...Object.values(en), ...Object.values(ar)];
        if (!en.one || !en.other || !ar.one || !ar.two || !ar.few || !ar.many || !ar.other) faults.push(`${key}: missing plural form`);
        if (forms.some((t) => typeof t !== 'string' || t.trim() === '')) faults.push(`${key}: empty plural form`);
        if (placeholdersOf(en).join() !== placeholdersOf(ar).join()) faults.push(`${key}: parameters differ`);
      } else {
        const [en, ar] = entry;
        if (en.trim() === '' || ar.trim() === '') faults.push(`${key}: empty text`);
        if ([...placeholders(en)].sort().join() !== [...placeholders(ar)].sort().join()) faults.push(`${key}: parameters differ`);
      }
    }
    expect(faults).toEqual([]);
  });
});
