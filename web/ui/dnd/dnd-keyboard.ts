// Keyboard moves of a lifted item: slots and depths in a tree, or a walk
// along a row of targets, with the position spoken after each step.
import { checked, subtreeEnd, type CanDrop, type DndMessage, type DropCandidate, type TreeRow } from './dnd-core';

/** Where a keyboard drag stands in the rows without the source's subtree. */
export type TreeSpot = { readonly slot: number; readonly depth: number };

export type TreeKeyContext = {
  /** The rows without the source and its descendants. */
  readonly rest: readonly TreeRow[];
  readonly origin: TreeSpot;
  readonly source: string;
  readonly nest: boolean;
  readonly canDrop?: CanDrop;
};

export type KeyMove<S> =
  | { readonly moved: true; readonly spot: S; readonly candidate: DropCandidate | null }
  | { readonly moved: false; readonly refusal: DndMessage | null };

export function treeKeyContext(rows: readonly TreeRow[], source: string, nest: boolean, canDrop?: CanDrop): TreeKeyContext | null {
  const index = rows.findIndex((r) => r.id === source);
  const row = rows[index];
  if (!row) return null;
  const rest = [...rows.slice(0, index), ...rows.slice(subtreeEnd(rows, index))];
  return { rest, origin: { slot: index, depth: row.depth }, source, nest, canDrop };
}

/** The depths an item may take at a slot: from the row after it to one below the row before it. */
export function allowedDepths(rest: readonly TreeRow[], slot: number): readonly [number, number] {
  const after = rest[slot];
  const before = rest[slot - 1];
  return [after?.depth ?? 0, before ? before.depth + 1 : 0];
}

export function placementAt(rest: readonly TreeRow[], slot: number, depth: number, nest = true): DropCandidate | null {
  const after = rest[slot];
  const before = rest[slot - 1];
  if (after?.depth === depth) return { target: after.id, position: 'before', depth, valid: true };
  if (before?.depth === depth) return { target: before.id, position: 'after', depth, valid: true };
  if (before && depth === before.depth + 1) return nest ? { target: before.id, position: 'into', depth, valid: true } : null;
  for (let i = slot - 2; i >= 0; i--) {
    const row = rest[i];
    if (row?.depth === depth) return { target: row.id, position: 'after', depth, valid: true };
  }
  return null;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const atOrigin = (ctx: TreeKeyContext, spot: TreeSpot) => spot.slot === ctx.origin.slot && spot.depth === ctx.origin.depth;

function settle(ctx: TreeKeyContext, spot: TreeSpot, candidate: DropCandidate): KeyMove<TreeSpot> {
  return { moved: true, spot, candidate: atOrigin(ctx, spot) ? null : candidate };
}

/** ArrowUp (−1) or ArrowDown (+1): the nearest slot that way whose placement passes the check. */
export function treeKeyVertical(ctx: TreeKeyContext, from: TreeSpot, step: 1 | -1): KeyMove<TreeSpot> {
  let refusal: DndMessage | null = null;
  for (let slot = from.slot + step; slot >= 0 && slot <= ctx.rest.length; slot += step) {
    const [lo, hi] = allowedDepths(ctx.rest, slot);
    const depth = clamp(from.depth, lo, hi);
    const placement = placementAt(ctx.rest, slot, depth, ctx.nest);
    if (!placement) continue;
    const candidate = checked(ctx.source, placement, ctx.canDrop);
    if (candidate.valid) return settle(ctx, { slot, depth }, candidate);
    refusal ??= candidate.reason ?? null;
  }
  return { moved: false, refusal };
}

/** The next verb nests one level deeper ("in"), prev moves one level out. */
export function treeKeyDepth(ctx: TreeKeyContext, from: TreeSpot, way: 'in' | 'out'): KeyMove<TreeSpot> {
  if (!ctx.nest) return { moved: false, refusal: null };
  const [lo, hi] = allowedDepths(ctx.rest, from.slot);
  const depth = way === 'in' ? hi : from.depth - 1;
  if (depth === from.depth || depth < lo || depth > hi) return { moved: false, refusal: null };
  const placement = placementAt(ctx.rest, from.slot, depth, ctx.nest);
  if (!placement) return { moved: false, refusal: { key: 'dnd.invalidInto' } };
  const candidate = checked(ctx.source, placement, ctx.canDrop);
  if (!candidate.valid) return { moved: false, refusal: candidate.reason ?? { key: 'dnd.invalidInto' } };
  return settle(ctx, { slot: from.slot, depth }, candidate);
}

export type TreePosition = { readonly n: number; readonly total: number; readonly parent: string | null };

/** The item's place among its siblings if dropped at this slot and depth. */
export function treePosition(rest: readonly TreeRow[], spot: TreeSpot): TreePosition {
  let before = 0;
  let parent: string | null = null;
  for (let i = spot.slot - 1; i >= 0; i--) {
    const row = rest[i];
    if (!row) break;
    if (row.depth < spot.depth) {
      parent = row.id;
      break;
    }
    if (row.depth === spot.depth) before++;
  }
  let after = 0;
  for (let i = spot.slot; i < rest.length; i++) {
    const row = rest[i];
    if (!row || row.depth < spot.depth) break;
    if (row.depth === spot.depth) after++;
  }
  return { n: before + 1, total: before + 1 + after, parent };
}

export type TargetsKeyContext = {
  readonly targets: readonly string[];
  readonly home: number;
  readonly source: string;
  readonly canDrop?: CanDrop;
};

/** A walk along the targets: the home target clears the candidate, else the first valid one wins. */
export function targetsKeyStep(ctx: TargetsKeyContext, from: number, step: 1 | -1): KeyMove<number> {
  let refusal: DndMessage | null = null;
  for (let i = from + step; i >= 0 && i < ctx.targets.length; i += step) {
    if (i === ctx.home) return { moved: true, spot: i, candidate: null };
    const target = ctx.targets[i] ?? '';
    const candidate = checked(ctx.source, { target, position: 'on', valid: true }, ctx.canDrop);
    if (candidate.valid) return { moved: true, spot: i, candidate };
    refusal ??= candidate.reason ?? null;
  }
  return { moved: false, refusal };
}
