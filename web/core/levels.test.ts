import { describe, expect, it } from 'vitest';
import { isLevel, levelFromNumber, levelNames, levelRank } from './levels';
import { storeSchemaVersion } from './store-version';

describe('levels', () => {
  it('orders the names by rank', () => {
    expect(levelNames).toEqual(['none', 'low', 'medium', 'high']);
    for (const [i, name] of levelNames.entries()) {
      expect(levelRank[name]).toBe(i);
      expect(levelFromNumber(i)).toBe(name);
    }
  });

  it.each([4, -1, 1.5, Number.NaN])('levelFromNumber(%s) throws', (n) => {
    expect(() => levelFromNumber(n)).toThrow(RangeError);
  });

  it('names the index in the message', () => {
    expect(() => levelFromNumber(4)).toThrow('level index out of range: 4');
  });

  it('isLevel', () => {
    expect(isLevel('high')).toBe(true);
    expect(isLevel('toString')).toBe(false);
    expect(isLevel(2)).toBe(false);
  });

  it('the store schema version is 26', () => {
    expect(storeSchemaVersion).toBe(26);
  });
});
