/** Deep equality of JSON-like values; keys whose value is undefined do not count. */
export function valuesEqual(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const defined = (o: object) => Object.entries(o).filter(([, v]) => v !== undefined);
  const ea = defined(a);
  if (ea.length !== defined(b).length) return false;
  return ea.every(([k, v]) => valuesEqual(v, (b as Record<string, unknown>)[k]));
}
