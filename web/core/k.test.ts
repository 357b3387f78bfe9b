import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { buildKTable } from './k-table';
import { K, K_META } from './k';

const row = (extra: Record<string, unknown> = {}) => ({
  value: 25,
  unit: 'min',
  scope: 'client',
  pd: 'PD-3044',
  source: 'test',
  ...extra,
});

const failureOf = (r: unknown) => {
  try {
    buildKTable({ someKey: r });
    return null;
  } catch (e) {
    return (e as Error).message;
  }
};

describe('constants table validation', () => {
  // Bounds are inclusive; the order of checks decides which reason is named.
  it.each([
    ['range at its low bound', row({ value: 5, range: { min: 5, max: 120 } })],
    ['range at its high bound', row({ value: 120, range: { min: 5, max: 120 } })],
    ['empty variants', row({ variants: {} })],
    ['addedBy PD-1001', row({ addedBy: 'PD-1001' })],
    ['four-digit pd', row({ pd: 'PD-3044' })],
    ['three-digit pd', row({ pd: 'PD-123' })],
    ['null value', row({ value: null })],
    ['unknown extra member', row({ colour: 'red' })],
  ])('accepts %s', (_label, r) => {
    expect(failureOf(r)).toBeNull();
  });

  it.each([
    ['null row', null, 'not an object'],
    ['array row', [1], 'not an object'],
    ['absent value', { unit: 'min', scope: 'client', pd: 'PD-3044', source: 's' }, 'no value'],
    ['empty unit', row({ unit: '' }), 'no unit'],
    ['unknown scope', row({ scope: 'everyone' }), 'scope is not client, server or both'],
    ['two-digit pd', row({ pd: 'PD-12' }), 'pd is not a PD id'],
    ['five-digit pd', row({ pd: 'PD-12345' }), 'pd is not a PD id'],
    ['missing source', row({ source: undefined }), 'no source'],
    ['addedBy outside PD-1nnn', row({ addedBy: 'PD-2001' }), 'addedBy is not a PD-1nnn id'],
    ['value above range', row({ value: 121, range: { min: 5, max: 120 } }), 'range is not {min, max} around the value'],
    ['range on a text value', row({ value: 'x', range: { min: 5, max: 120 } }), 'range is not {min, max} around the value'],
    ['text variant', row({ variants: { tablet: '240' } }), 'variants are not numbers'],
    ['numeric note', row({ note: 3 }), 'note is not a string'],
    ['no unit before bad scope', row({ unit: 3, scope: 'x' }), 'no unit'],
  ])('refuses %s', (_label, r, reason) => {
    expect(failureOf(r)).toBe(`k.json row "someKey": ${reason} (PD-1515)`);
  });

  it.each([[null], [[]], ['text']])('refuses a table that is %j', (table) => {
    expect(() => buildKTable(table)).toThrow('k.json: the table is not an object of rows (PD-1515)');
  });

  it('drops members outside the row fields and keeps optional ones only where present', () => {
    const { K_META: meta } = buildKTable({ a: row({ colour: 'red', note: 'n' }) });
    expect(meta.a).toEqual({ value: 25, unit: 'min', scope: 'client', pd: 'PD-3044', source: 'test', note: 'n' });
  });
});

describe('the shipped table', () => {
  it('has every row of the document, deeply frozen', () => {
    const doc = JSON.parse(readFileSync(new URL('./k.json', import.meta.url), 'utf8')) as Record<string, { value: unknown }>;
    expect(Object.keys(K_META)).toEqual(Object.keys(doc));
    expect(Object.keys(doc)).toHaveLength(213);
    for (const [key, r] of Object.entries(doc)) expect(K[key as keyof typeof K]).toEqual(r.value);
    expect(Object.isFrozen(K) && Object.isFrozen(K_META)).toBe(true);
    expect(() => (K.autoLockOptions as unknown as unknown[]).push(1)).toThrow(TypeError);
    expect(Object.isFrozen(K.timerWin.heights)).toBe(true);
    expect(Object.isFrozen(K_META.navWidthDefaultPx.variants)).toBe(true);
  });

  it('gives the values the host and the views read', () => {
    expect(K.swipeCommitRatio).toBe(0.3);
    expect(K.timerWin.heights.running).toBe(132);
    expect(K_META.focusDefaultMin.range).toEqual({ min: 5, max: 120 });
    expect(K_META.reorderMoveMs.variants).toEqual({ reducedMotion: 0 });
  });
});
