// The pure decisions of drag and drop: the drag states, where a pointer may
// drop, and what the view shows for it.
import type { ParamValue } from '../../i18n/types';

/** A spoken or shown text: a message key with its parameters. */
export type DndMessage = {
  readonly key: string;
  readonly params?: Readonly<Record<string, ParamValue | DndMessage>>;
};

/** The strip where an item becomes a top-level item; no real id can hold a NUL. */
export const TOP_LEVEL = '\u0000top-level';

export type TreeRow = { readonly id: string; readonly depth: number };

export type DragLayout =
  | { readonly kind: 'tree'; readonly rows: readonly TreeRow[]; readonly nest?: boolean }
  | {
    readonly kind: 'targets';
    readonly targets: readonly string[];
    readonly homeOf: (id: string) => string | null;
    readonly orientation?: 'vertical' | 'horizontal';
  };

export type DropPosition = 'before' | 'after' | 'into' | 'on' | 'topLevel';

export type DropCandidate = {
  readonly target: string;
  readonly position: DropPosition;
  readonly depth?: number;
  readonly valid: boolean;
  readonly reason?: DndMessage;
};

export type DragDriver = 'pointer' | 'touch' | 'keyboard';

export type DragState =
  | { readonly status: 'idle' }
  | { readonly status: 'lifted'; readonly source: string; readonly driver: DragDriver; readonly over: DropCandidate | null };

export type DragEvent =
  | { readonly type: 'lift'; readonly source: string; readonly driver: DragDriver }
  | { readonly type: 'over'; readonly candidate: DropCandidate | null }
  | { readonly type: 'drop' }
  | { readonly type: 'cancel' };

export type DragEffect =
  | { readonly type: 'lifted' }
  | { readonly type: 'moved' }
  | { readonly type: 'dropped'; readonly source: string; readonly candidate: DropCandidate }
  | { readonly type: 'cancelled'; readonly source: string };

export const idleDrag: DragState = { status: 'idle' };

export function dragTransition(state: DragState, event: DragEvent): { state: DragState; effect: DragEffect | null } {
  if (state.status === 'idle') {
    if (event.type !== 'lift') return { state, effect: null };
    return { state: { status: 'lifted', source: event.source, driver: event.driver, over: null }, effect: { type: 'lifted' } };
  }
  switch (event.type) {
    case 'lift': return { state, effect: null };
    case 'over': return { state: { ...state, over: event.candidate }, effect: { type: 'moved' } };
    case 'drop': {
      const { over, source } = state;
      const effect: DragEffect = over?.valid ? { type: 'dropped', source, candidate: over } : { type: 'cancelled', source };
      return { state: idleDrag, effect };
    }
    case 'cancel': return { state: idleDrag, effect: { type: 'cancelled', source: state.source } };
  }
}

export type IndicatorKind =
  | 'topLevelInvalid' | 'targetInvalid' | 'invalid'
  | 'topLevel' | 'target' | 'before' | 'after' | 'into';

export type DropIndicator = { readonly target: string; readonly kind: IndicatorKind; readonly reason?: DndMessage };

export function indicatorOf(over: DropCandidate | null): DropIndicator | null {
  if (!over) return null;
  let kind: IndicatorKind;
  if (!over.valid) kind = over.position === 'topLevel' ? 'topLevelInvalid' : over.position === 'on' ? 'targetInvalid' : 'invalid';
  else kind = over.position === 'topLevel' ? 'topLevel' : over.position === 'on' ? 'target' : over.position;
  return over.reason ? { target: over.target, kind, reason: over.reason } : { target: over.target, kind };
}

/** Where the rows after `index` that are deeper than it end (exclusive). */
export function subtreeEnd(rows: readonly TreeRow[], index: number): number {
  const depth = rows[index]?.depth ?? 0;
  let end = index + 1;
  while (end < rows.length && (rows[end]?.depth ?? 0) > depth) end++;
  return end;
}

export type CanDrop = (source: string, candidate: DropCandidate) => DndMessage | null;

/** Runs the view's own check; a reason turns the candidate invalid. */
export function checked(source: string, candidate: DropCandidate, canDrop: CanDrop | undefined): DropCandidate {
  const reason = canDrop?.(source, candidate) ?? null;
  return reason ? { ...candidate, valid: false, reason } : candidate;
}

export type PointerSpot = {
  readonly target: string;
  /** The pointer's distance from the target's top. */
  readonly offset: number;
  readonly height: number;
  /** The whole element is one target (a board column, a bucket). */
  readonly whole: boolean;
};

function treeRowCandidate(rows: readonly TreeRow[], nest: boolean, source: string, spot: PointerSpot): DropCandidate | null {
  const index = rows.findIndex((r) => r.id === spot.target);
  const row = rows[index];
  if (!row || spot.target === source) return null;
  const zone = spot.height > 0 ? spot.offset / spot.height : 0;
  let position: DropPosition;
  if (!nest) position = zone < 1 / 2 ? 'before' : 'after';
  else position = zone < 1 / 3 ? 'before' : zone < 2 / 3 ? 'into' : 'after';
  const depth = row.depth + (position === 'into' ? 1 : 0);
  const from = rows.findIndex((r) => r.id === source);
  if (from >= 0 && index > from && index < subtreeEnd(rows, from)) {
    return { target: spot.target, position, depth, valid: false, reason: { key: 'dnd.invalidInto' } };
  }
  return { target: spot.target, position, depth, valid: true };
}

/** The drop a pointer over `spot` offers, or null when it offers none. */
export function pointerCandidate(layout: DragLayout, source: string, spot: PointerSpot, canDrop?: CanDrop): DropCandidate | null {
  let candidate: DropCandidate | null;
  if (layout.kind === 'tree' && spot.whole) {
    candidate = { target: spot.target, position: 'on', valid: true };
  } else if (spot.target === TOP_LEVEL) {
    if (layout.kind !== 'tree') return null;
    const row = layout.rows.find((r) => r.id === source);
    if (!row || row.depth === 0) return null;
    candidate = { target: TOP_LEVEL, position: 'topLevel', depth: 0, valid: true };
  } else if (layout.kind === 'targets') {
    if (spot.target === layout.homeOf(source)) return null;
    candidate = { target: spot.target, position: 'on', valid: true };
  } else {
    candidate = treeRowCandidate(layout.rows, layout.nest ?? true, source, spot);
    if (!candidate?.valid) return candidate;
  }
  return checked(source, candidate, canDrop);
}

/** Whether a new candidate is worth an "over" event. */
export function sameCandidate(a: DropCandidate | null, b: DropCandidate | null): boolean {
  if (!a || !b) return a === b;
  return a.target === b.target && a.position === b.position && a.valid === b.valid && a.depth === b.depth;
}

/** What a browser drag event says about the held keys and the toolkit's action. */
export type DragEffectFacts = { readonly ctrlKey: boolean; readonly dropEffect: string; readonly effectAllowed: string };

/** Source actions that leave a move open; GTK narrows them to copy while Ctrl is held. */
const MOVE_OPEN = new Set(['move', 'copyMove', 'linkMove', 'all']);

/**
 * Whether a drop keeps the item where it was too. WebKitGTK's drag events
 * carry a stale ctrlKey (the drag's grab keeps key presses from the page, so
 * it can read true or false either way), so the toolkit's action decides; the
 * key counts only where the drag names no action.
 */
export function wantsCopy(drag: DragEffectFacts): boolean {
  if (drag.effectAllowed === 'copy' || drag.dropEffect === 'copy') return true;
  if (MOVE_OPEN.has(drag.effectAllowed)) return false;
  return drag.ctrlKey;
}

/** The facts `wantsCopy` reads, from a DOM drag event. */
export function dragEffectFacts(e: { readonly ctrlKey: boolean; readonly dataTransfer: { readonly dropEffect: string; readonly effectAllowed: string } }): DragEffectFacts {
  return { ctrlKey: e.ctrlKey, dropEffect: e.dataTransfer.dropEffect, effectAllowed: e.dataTransfer.effectAllowed };
}
