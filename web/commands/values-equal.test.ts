import { describe, expect, it } from 'vitest';
import { valuesEqual } from './values-equal';

describe('valuesEqual', () => {
  it.each([
    ['equal nested objects', { a: [1, { b: 2 }] }, { a: [1, { b: 2 }] }, true],
    ['an undefined key', { a: 1, b: undefined }, { a: 1 }, true],
    ['array against object', [1], { 0: 1 }, false],
    ['null against object', null, {}, false],
    ['different values', { a: 1 }, { a: 2 }, false],
  ])('compares %s', (_label, a, b, equal) => {
    expect(valuesEqual(a, b)).toBe(equal);
  });
});
