import { describe, expect, it } from 'vitest';
import { LayeredMap } from './layered-map';

const sorted = (map: ReadonlyMap<string, number>) => [...map].sort(([a], [b]) => (a < b ? -1 : 1));

describe('a map changed in layers', () => {
  // Sets, overwrites and removals of held and unknown keys, long enough to
  // fold the layer into a plain map more than once; each older version must
  // stay as it was.
  it.each([40, 300])('reads as a plain map after every change, over a map of %i keys', (size) => {
    let plain = new Map(Array.from({ length: size }, (_, i): [string, number] => [`k${i}`, i]));
    let layered: ReadonlyMap<string, number> = new Map(plain);
    const versions: [ReadonlyMap<string, number>, Map<string, number>][] = [];
    for (let n = 0; n < 400; n += 1) {
      const key = `k${(n * 37) % (size + 20)}`;
      const value = n % 5 === 0 ? undefined : n;
      const changes = new Map<string, number | undefined>([[key, value], [`k${n % 7}`, n]]);
      layered = LayeredMap.changed(layered, changes);
      plain = new Map(plain);
      for (const [k, v] of changes) {
        if (v === undefined) plain.delete(k);
        else plain.set(k, v);
      }
      versions.push([layered, plain]);
      expect(layered.size, `change ${n}`).toBe(plain.size);
      expect(layered.get(key), `change ${n}`).toBe(plain.get(key));
      expect(layered.has(key), `change ${n}`).toBe(plain.has(key));
    }
    for (const [map, expected] of versions.filter((_, n) => n % 37 === 0)) expect(sorted(map)).toEqual(sorted(expected));
  });
});
