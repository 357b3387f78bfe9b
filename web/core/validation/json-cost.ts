// A cheap streaming estimate of what parsing and checking a JSON text will
// cost, run before the text is parsed at all. It does not check that the text
// is JSON; it charges for containers, members and every new object shape.

/** The cost budget of a backup's text. */
export const boundedParseBudget = 1_500_000;

const ROW_COST = 2;
const SHAPE_COST = 4;
const DICTIONARY_MEMBER_COST = 3;
const DICTIONARY_THRESHOLD = 128;

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COMMA = 0x2c;
const COLON = 0x3a;
const OPEN_OBJECT = 0x7b;
const CLOSE_OBJECT = 0x7d;
const OPEN_ARRAY = 0x5b;
const CLOSE_ARRAY = 0x5d;
const ARRAY = -1;

/** The finaliser of MurmurHash3. */
export function fmix32(value: number): number {
  let h = value >>> 0;
  h ^= h >>> 16;
  h = Math.imul(h, 0x85ebca6b);
  h ^= h >>> 13;
  h = Math.imul(h, 0xc2b2ae35);
  h ^= h >>> 16;
  return h >>> 0;
}

/** The key of the transition from `shape` by a key hash: 53 bits, never 0 (0 marks a free slot). */
export function transitionKey(shape: number, h1: number, h2: number): number {
  const high = fmix32(h1 ^ Math.imul(shape, 2654435761));
  const low = fmix32((h2 + Math.imul(shape, 668265263)) >>> 0) >>> 11;
  return high * 2_097_152 + low || 1;
}

/** Shape transitions seen in one scan: open addressing, linear probing, doubled when more than half full. */
class ShapeTransitions {
  private keys = new Float64Array(1024);
  private shapes = new Int32Array(1024);
  private count = 0;

  /** The shape the key leads to, or 0 when the key is new (it is then stored with `next`). */
  find(key: number, next: number): number {
    const slot = this.slotOf(this.keys, key);
    if (this.keys[slot] === key) return this.shapes[slot] as number;
    this.keys[slot] = key;
    this.shapes[slot] = next;
    this.count += 1;
    if (this.count * 2 > this.keys.length) this.grow();
    return 0;
  }

  private slotOf(keys: Float64Array, key: number): number {
    let slot = key % keys.length;
    while (keys[slot] !== 0 && keys[slot] !== key) slot = (slot + 1) % keys.length;
    return slot;
  }

  private grow(): void {
    const keys = new Float64Array(this.keys.length * 2);
    const shapes = new Int32Array(keys.length);
    this.keys.forEach((key, i) => {
      if (key === 0) return;
      const slot = this.slotOf(keys, key);
      keys[slot] = key;
      shapes[slot] = this.shapes[i] as number;
    });
    this.keys = keys;
    this.shapes = shapes;
  }
}

/** The index of the quote that ends a string whose text starts at `from` (the text's length when none does). */
function closingQuote(text: string, from: number): number {
  for (let at = text.indexOf('"', from); at !== -1; at = text.indexOf('"', at + 1)) {
    let backslashes = 0;
    while (text.charCodeAt(at - 1 - backslashes) === BACKSLASH) backslashes += 1;
    if (backslashes % 2 === 0) return at;
  }
  return text.length;
}

export type JsonTextLimits = { readonly limit: number; readonly maxDepth?: number; readonly seeds?: readonly [number, number] };

/** Fresh seeds for each scan, so a text cannot be built to collide in the shape table. */
export function freshSeeds(): [number, number] {
  const seeds = crypto.getRandomValues(new Uint32Array(2));
  return [seeds[0] as number, seeds[1] as number];
}

/** Which bound the text breaks first: its cost over the limit, containers nested deeper than `maxDepth`, or none (null). */
export function measureJsonText(text: string, limits: JsonTextLimits): 'cost' | 'depth' | null {
  const { limit, maxDepth = Infinity } = limits;
  const [seed1, seed2] = limits.seeds ?? freshSeeds();
  // Per open container: an object's member count, or ARRAY; beside it, the object's shape.
  const members: number[] = [];
  const shapes: number[] = [];
  const transitions = new ShapeTransitions();
  let nextShape = 1;
  let cost = 1;
  let inString = false;
  let escaped = false;
  let keyNext = false;
  let h1 = 0;
  let h2 = 0;
  for (let i = 0; i < text.length; i += 1) {
    const c = text.charCodeAt(i);
    if (inString) {
      // Only keys are read character by character, for their hash.
      if (escaped) escaped = false;
      else if (c === BACKSLASH) escaped = true;
      else if (c === QUOTE) {
        inString = false;
        continue;
      }
      h1 = Math.imul(h1 ^ c, 16777619) >>> 0;
      h2 = Math.imul(h2 ^ c, 1540483477) >>> 0;
      continue;
    }
    const top = members.length - 1;
    if (c === QUOTE && !keyNext) {
      // A value's string costs nothing: jump to its closing quote.
      i = closingQuote(text, i + 1);
      continue;
    }
    if (c === QUOTE) {
      inString = true;
      keyNext = false;
      h1 = seed1 >>> 0;
      h2 = seed2 >>> 0;
    } else if (c === OPEN_OBJECT) {
      // The rows of a table in a backup: {"data": {"table": [ {row} ]}}.
      const isRow = members.length === 3 && members[0] !== ARRAY && members[1] !== ARRAY && members[2] === ARRAY;
      cost += isRow ? 1 + ROW_COST : 1;
      members.push(0);
      shapes.push(0);
      keyNext = true;
      if (members.length > maxDepth) return 'depth';
    } else if (c === OPEN_ARRAY) {
      cost += 1;
      members.push(ARRAY);
      shapes.push(0);
      keyNext = false;
      if (members.length > maxDepth) return 'depth';
    } else if (c === COMMA) {
      cost += 1;
      keyNext = top >= 0 && members[top] !== ARRAY;
    } else if (c === COLON && top >= 0 && members[top] !== ARRAY) {
      const count = (members[top] as number) + 1;
      members[top] = count;
      if (count === DICTIONARY_THRESHOLD) cost += DICTIONARY_THRESHOLD * DICTIONARY_MEMBER_COST;
      else if (count > DICTIONARY_THRESHOLD) cost += DICTIONARY_MEMBER_COST;
      else {
        const seen = transitions.find(transitionKey(shapes[top] as number, h1, h2), nextShape);
        if (seen === 0) {
          shapes[top] = nextShape;
          nextShape += 1;
          cost += SHAPE_COST;
        } else shapes[top] = seen;
      }
    } else if (c === CLOSE_OBJECT || c === CLOSE_ARRAY) {
      members.pop();
      shapes.pop();
    }
    if (cost > limit) return 'cost';
  }
  return null;
}

/** True when the estimated cost of the JSON text stays within `limit`. Never throws. */
export function scanJsonText(text: string, limit: number, seeds?: readonly [number, number]): boolean {
  return measureJsonText(text, seeds === undefined ? { limit } : { limit, seeds }) === null;
}
