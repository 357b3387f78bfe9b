import { describe, expect, it } from 'vitest';
import { boundedParseBudget, fmix32, measureJsonText, scanJsonText } from './json-cost';

const seeds: [number, number] = [0x9747b28c, 0x1b873593];
/** The scan's cost of a text: the smallest limit it stays within. */
function costOf(text: string, s: readonly [number, number] = seeds): number {
  let lo = 0;
  let hi = 2 ** 31;
  while (lo < hi) {
    const mid = Math.floor((lo + hi) / 2);
    if (scanJsonText(text, mid, s)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

const row = (m: number, i: number) => `{${Array.from({ length: m }, (_, k) => `"field${k}":${i}`).join(',')}}`;
const table = (m: number, n: number) => `{"data":{"tasks":[${Array.from({ length: n }, (_, i) => row(m, i)).join(',')}]}}`;

describe('scanJsonText', () => {
  it.each<[string, string, number]>([
    ['an empty array', '[]', 2],
    ['brackets and commas inside a string', '["{[,:\\"]"]', 2],
    ['a string ending in an escaped backslash', '["a\\\\",{}]', 4],
    ['a key with an escaped quote, then the same key again', '{"a\\"b":1,"a\\"b":2}', 11],
    ['two objects of one shape', '[{"a":1},{"a":1}]', 9],
    ['the same keys in another order', '[{"a":1,"b":1},{"b":1,"a":1}]', 23],
    ['a row of a table', '{"x":{"y":[{}]}}', 15],
    ['an object one level deeper than a row', '{"x":{"y":{"z":[{}]}}}', 18],
    ['text that is not JSON', '}}]]::,,', 3],
  ])('costs %s as the scan counts it', (_name, text, cost) => {
    expect(costOf(text)).toBe(cost);
  });

  it.each([[1, 1000], [12, 1000], [12, 3000], [30, 500]])('charges rows of %i members their members plus 3 each (%i rows)', (m, n) => {
    expect(costOf(table(m, n))).toBe(11 + 4 * m + n * (m + 3));
  });

  it('charges an object of 10,000 distinct keys as a dictionary from its 128th key', () => {
    const text = `{${Array.from({ length: 10_000 }, (_, i) => `"k${i}":0`).join(',')}}`;
    expect(costOf(text)).toBe(1 + 1 + 9_999 + 127 * 4 + 384 + 3 * 9_872);
  });

  it('gives the same cost under any seeds', () => {
    const text = table(20, 200);
    expect(costOf(text, [1, 2])).toBe(costOf(text));
    expect(costOf(text, [0xffffffff, 0])).toBe(costOf(text));
  });

  it('admits about the budget over members plus 3 rows of one shape', () => {
    expect(scanJsonText(table(22, 59_000), boundedParseBudget)).toBe(true);
    expect(scanJsonText(table(22, 61_000), boundedParseBudget)).toBe(false);
  });

  it('tells containers nested too deep apart from a text too costly', () => {
    expect(measureJsonText('[[[1]]]', { limit: 100, maxDepth: 2, seeds })).toBe('depth');
    expect(measureJsonText('[[[1]]]', { limit: 3, maxDepth: 3, seeds })).toBe('cost');
    expect(measureJsonText('[[[1]]]', { limit: 100, maxDepth: 3, seeds })).toBeNull();
  });

  it('finalises hashes as MurmurHash3 does', () => {
    expect([0, 1, 0xdeadbeef].map(fmix32)).toEqual([0, 0x514e28b7, 0x0de5c6a9]);
  });
});
