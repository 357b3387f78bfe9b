// The importance and urgency scale (Part 1.102).

export type Level = 'none' | 'low' | 'medium' | 'high';

export const levelNames: readonly Level[] = Object.freeze(['none', 'low', 'medium', 'high'] as const);

export const levelRank: Readonly<Record<Level, number>> = Object.freeze({ none: 0, low: 1, medium: 2, high: 3 });

export function isLevel(value: unknown): value is Level {
  return typeof value === 'string' && Object.prototype.hasOwnProperty.call(levelRank, value);
}

/** The level at rank n (0 to 3); anything else is a range error. */
export function levelFromNumber(n: number): Level {
  if (!Number.isInteger(n) || n < 0 || n > 3) throw new RangeError(`level index out of range: ${n}`);
  return levelNames[n] as Level;
}
