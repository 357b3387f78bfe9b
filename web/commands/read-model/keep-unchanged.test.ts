import { describe, expect, it } from 'vitest';
import { noteReplaced } from '../../core/records/derived-rows';
import { keepShown, keepUnchanged } from './keep-unchanged';

type Row = { id: string; title: string; tags: { id: string }[]; notes?: string };
const idOf = (row: Row) => row.id;
const a: Row = { id: 'a', title: 'A', tags: [{ id: 't' }] };
const b: Row = { id: 'b', title: 'B', tags: [] };

describe('keepUnchanged', () => {
  it('answers the held array when every row read back holds the same values', () => {
    const held = [a, b];
    expect(keepUnchanged(held, [{ ...a, tags: [{ id: 't' }], notes: undefined }, { ...b }], idOf)).toBe(held);
  });

  // A changed field, a changed nested value, a new row and a changed order must all show.
  it.each([
    ['a changed field', [{ ...a, title: 'A2' }, { ...b }], [false, true]],
    ['a changed tag', [{ ...a, tags: [{ id: 'u' }] }, { ...b }], [false, true]],
    ['a new row', [{ ...a }, { ...b }, { id: 'c', title: 'C', tags: [] }], [true, true, false]],
    ['another order', [{ ...b }, { ...a }], [true, true]],
  ])('keeps only the unchanged objects after %s', (_label, fetched, kept) => {
    const out = keepUnchanged([a, b], fetched, idOf);
    expect(out).not.toBe(fetched);
    expect(out).toEqual(fetched);
    expect(out.map((row) => row === a || row === b)).toEqual(kept);
  });
});

describe('keepShown', () => {
  const base: Row[] = ['a', 'b', 'c', 'd', 'e'].map((id) => ({ id, title: id.toUpperCase(), tags: [] }));
  const replaced = (from: readonly Row[], changes: [number, Row][]) => {
    const out = [...from];
    for (const [at, row] of changes) out[at] = row;
    noteReplaced(from, out, changes.map(([at]) => at));
    return out;
  };
  // Arrays noted as made from a common one are compared at the noted places
  // only, and must decide as a walk over copies does.
  it.each([
    ['the same values read back at the painted places', [[1, { ...base[1] }]], [[1, { ...base[1] }], [3, { ...base[3] }]], true],
    ['a value changed where only the read-back replaced', [[1, { ...base[1] }]], [[3, { ...base[3], title: 'D2' }]], false],
    ['a value changed where only the paint replaced', [[2, { ...base[2], title: 'C2' }]], [[3, { ...base[3] }]], false],
    ['rows swapped by the paint and read back in place', [[0, base[1]], [1, base[0]]], [[4, { ...base[4] }]], false],
  ] as [string, [number, Row][], [number, Row][], boolean][])('%s', (_label, painted, readBack, kept) => {
    const shown = replaced(base, painted);
    const next = replaced(base, readBack);
    const copy = [...shown];
    expect([keepShown(shown, next) === shown, keepShown(copy, [...next]) === copy]).toEqual([kept, kept]);
  });
});
