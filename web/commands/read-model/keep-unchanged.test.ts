import { describe, expect, it } from 'vitest';
import { keepUnchanged } from './keep-unchanged';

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
