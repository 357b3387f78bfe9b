// The arithmetic of a number field: integers only, clamped to its bounds.

export type Bounds = { readonly min?: number; readonly max?: number };

export const clampTo = (n: number, { min, max }: Bounds): number =>
  Math.min(max ?? Number.POSITIVE_INFINITY, Math.max(min ?? Number.NEGATIVE_INFINITY, n));

/** The integer a text holds under the language's parser, or null. */
export function readInteger(text: string, parse: (text: string) => number | undefined): number | null {
  const n = parse(text);
  return n !== undefined && Number.isInteger(n) ? n : null;
}

/** One step from a text: its integer (else the minimum, else 0) moved and clamped. */
export function stepFrom(text: string, delta: number, bounds: Bounds, parse: (text: string) => number | undefined): number {
  const base = readInteger(text, parse) ?? bounds.min ?? 0;
  return clampTo(base + delta, bounds);
}

export type StepKey = { readonly delta: number } | { readonly to: number };

/** What a key does to the value, or null for keys the field leaves alone. */
export function stepKeyOf(key: string, bounds: Bounds): StepKey | null {
  switch (key) {
    case 'ArrowUp': return { delta: 1 };
    case 'ArrowDown': return { delta: -1 };
    case 'PageUp': return { delta: 10 };
    case 'PageDown': return { delta: -10 };
    case 'Home': return bounds.min === undefined ? null : { to: bounds.min };
    case 'End': return bounds.max === undefined ? null : { to: bounds.max };
    default: return null;
  }
}
