// Validation of the constants table into frozen value and row maps.

export type KScope = 'client' | 'server' | 'both';

export type KRow = {
  readonly value: unknown;
  readonly unit: string;
  readonly scope: KScope;
  readonly pd: string;
  readonly source: string;
  readonly addedBy?: string;
  readonly range?: { readonly min: number; readonly max: number };
  readonly variants?: Readonly<Record<string, number>>;
  readonly note?: string;
};

export type DeepReadonly<T> = T extends (infer E)[]
  ? readonly DeepReadonly<E>[]
  : T extends object
    ? { readonly [P in keyof T]: DeepReadonly<T[P]> }
    : T;

const PD_ID = /^PD-\d{3,4}$/;
const ADDED_BY_ID = /^PD-1\d{3}$/;

function isPlainObject(x: unknown): x is Record<string, unknown> {
  return typeof x === 'object' && x !== null && !Array.isArray(x);
}

export function deepFreeze<T>(x: T): DeepReadonly<T> {
  if (typeof x === 'object' && x !== null && !Object.isFrozen(x)) {
    for (const member of Object.values(x)) deepFreeze(member);
    Object.freeze(x);
  }
  // Freezing changes no value, only its mutability.
  return x as DeepReadonly<T>;
}

function rangeHolds(range: unknown, value: unknown): boolean {
  if (!isPlainObject(range) || typeof value !== 'number') return false;
  const { min, max } = range;
  return typeof min === 'number' && typeof max === 'number' && min <= value && value <= max;
}

function variantsHold(variants: unknown): boolean {
  return isPlainObject(variants) && Object.values(variants).every((v) => typeof v === 'number');
}

/** The first rule a row breaks, in the order the table's readers rely on, or null. */
function brokenRule(row: unknown): string | null {
  if (!isPlainObject(row)) return 'not an object';
  if (!Object.hasOwn(row, 'value')) return 'no value';
  if (typeof row.unit !== 'string' || row.unit === '') return 'no unit';
  if (row.scope !== 'client' && row.scope !== 'server' && row.scope !== 'both') {
    return 'scope is not client, server or both';
  }
  if (typeof row.pd !== 'string' || !PD_ID.test(row.pd)) return 'pd is not a PD id';
  if (typeof row.source !== 'string' || row.source === '') return 'no source';
  if (Object.hasOwn(row, 'addedBy') && (typeof row.addedBy !== 'string' || !ADDED_BY_ID.test(row.addedBy))) {
    return 'addedBy is not a PD-1nnn id';
  }
  if (Object.hasOwn(row, 'range') && !rangeHolds(row.range, row.value)) {
    return 'range is not {min, max} around the value';
  }
  if (Object.hasOwn(row, 'variants') && !variantsHold(row.variants)) return 'variants are not numbers';
  if (Object.hasOwn(row, 'note') && typeof row.note !== 'string') return 'note is not a string';
  return null;
}

const OPTIONAL_FIELDS = ['addedBy', 'range', 'variants', 'note'] as const;

function frozenRow(row: Record<string, unknown>): KRow {
  const out: Record<string, unknown> = {
    value: deepFreeze(row.value),
    unit: row.unit,
    scope: row.scope,
    pd: row.pd,
    source: row.source,
  };
  for (const field of OPTIONAL_FIELDS) {
    if (Object.hasOwn(row, field)) out[field] = deepFreeze(row[field]);
  }
  // brokenRule has checked every field KRow declares.
  return Object.freeze(out) as KRow;
}

/**
 * Checks every row and builds the frozen maps; throws with the table's own
 * message at the first broken rule, so a bad table stops the page loading.
 */
export function buildKTable(table: unknown): {
  K: Readonly<Record<string, unknown>>;
  K_META: Readonly<Record<string, KRow>>;
} {
  if (!isPlainObject(table)) throw new Error('k.json: the table is not an object of rows (PD-1515)');
  const values: Record<string, unknown> = {};
  const meta: Record<string, KRow> = {};
  for (const [key, row] of Object.entries(table)) {
    const reason = brokenRule(row);
    if (reason !== null) throw new Error(`k.json row "${key}": ${reason} (PD-1515)`);
    // brokenRule returned null, so the row is an object.
    const checked = frozenRow(row as Record<string, unknown>);
    meta[key] = checked;
    values[key] = checked.value;
  }
  return { K: Object.freeze(values), K_META: Object.freeze(meta) };
}
