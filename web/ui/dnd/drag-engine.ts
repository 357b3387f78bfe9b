// The drag engine's shared part: the record of one hook's refs, and the
// steps every driver takes (lift, hover, drop or cancel) through the pure
// state machine.
import type { RefObject } from 'react';
import type { TextDirection } from '../overlay/direction';
import type { AutoScroll } from './auto-scroll';
import {
  dragTransition, sameCandidate,
  type CanDrop, type DndMessage, type DragDriver, type DragEvent, type DragLayout, type DragState, type DropCandidate, type DropPosition,
} from './dnd-core';
import { treeKeyContext, type TreeKeyContext, type TreeSpot } from './dnd-keyboard';

export const dragItemType = 'application/x-nivora-item';

export type DropInfo = {
  readonly source: string;
  readonly target: string;
  readonly position: DropPosition;
  readonly depth?: number;
  readonly copy: boolean;
  readonly driver: DragDriver;
};

export type DragReorderOptions = {
  readonly layout: DragLayout;
  readonly onDrop: (drop: DropInfo) => void;
  readonly canDrag?: (id: string) => DndMessage | null;
  readonly canDrop?: CanDrop;
  readonly announce?: (message: DndMessage) => void;
  readonly titleOf: (id: string) => string;
  readonly liftMessage?: (id: string) => DndMessage;
  readonly moveMessage?: (move: { readonly candidate: DropCandidate | null; readonly n: number; readonly total: number }) => DndMessage;
  readonly scrollRef?: RefObject<HTMLElement | null>;
  readonly elementOf?: (id: string) => HTMLElement | null;
  readonly edgePx?: number;
  readonly dragImageOf?: (id: string, grip: HTMLElement) => Element | 'transparent' | null;
  readonly longPressMs?: number;
  readonly disabled?: boolean;
};

export type KeyWalk =
  | { readonly kind: 'tree'; readonly ctx: TreeKeyContext; spot: TreeSpot }
  | { readonly kind: 'targets'; readonly home: number; spot: number };

export type Touch = { readonly id: string; readonly pointerId: number; readonly x: number; readonly y: number; timer: ReturnType<typeof setTimeout> | null };

type Ref<T> = { current: T };

/** One hook's engine: its refs, the render call, and its own cancel, by which the document knows it. */
export type DragEngine = {
  readonly latest: Ref<{ options: DragReorderOptions; dir: TextDirection }>;
  readonly stateRef: Ref<DragState>;
  readonly setState: (state: DragState) => void;
  readonly walk: Ref<KeyWalk | null>;
  readonly touch: Ref<Touch | null>;
  readonly elements: Ref<Map<string, { el: HTMLElement; whole: boolean }>>;
  readonly deferred: Ref<ReturnType<typeof setTimeout> | null>;
  readonly docRef: Ref<Document>;
  readonly autoScroll: AutoScroll;
  readonly cancel: () => void;
};

/** The engine lifted in each document; lifting elsewhere cancels it. */
const liftedEngines = new WeakMap<Document, () => void>();

const user = (text: string) => ({ u: text });

export const optionsOf = (g: DragEngine) => g.latest.current.options;
export const say = (g: DragEngine, message: DndMessage) => optionsOf(g).announce?.(message);
export const titleParam = (g: DragEngine, id: string) => user(optionsOf(g).titleOf(id));

export function resetDrag(g: DragEngine): void {
  g.autoScroll.stop();
  g.walk.current = null;
  if (g.touch.current?.timer) clearTimeout(g.touch.current.timer);
  g.touch.current = null;
  if (liftedEngines.get(g.docRef.current) === g.cancel) liftedEngines.delete(g.docRef.current);
}

export function dispatchDrag(g: DragEngine, event: DragEvent, copy = false, renderLater = false): void {
  const before = g.stateRef.current;
  const { state: next, effect } = dragTransition(before, event);
  g.stateRef.current = next;
  if (renderLater) {
    // Rendering the lift at once would change the grip before the browser takes its drag image.
    g.deferred.current = setTimeout(() => {
      g.deferred.current = null;
      g.setState(g.stateRef.current);
    }, 0);
  } else {
    g.setState(next);
  }
  if (!effect || before.status !== 'lifted') return;
  if (effect.type === 'dropped' || effect.type === 'cancelled') resetDrag(g);
  if (effect.type === 'dropped') {
    const { candidate } = effect;
    optionsOf(g).onDrop({
      source: effect.source, target: candidate.target, position: candidate.position,
      ...(candidate.depth === undefined ? {} : { depth: candidate.depth }), copy, driver: before.driver,
    });
  }
}

export function cancelDrag(g: DragEngine): void {
  if (g.stateRef.current.status === 'lifted') dispatchDrag(g, { type: 'cancel' });
}

function startKeyWalk(g: DragEngine, id: string): void {
  const { layout, canDrop } = optionsOf(g);
  if (layout.kind === 'tree') {
    const ctx = treeKeyContext(layout.rows, id, layout.nest ?? true, canDrop);
    g.walk.current = ctx ? { kind: 'tree', ctx, spot: ctx.origin } : null;
  } else {
    const home = layout.targets.indexOf(layout.homeOf(id) ?? '');
    g.walk.current = { kind: 'targets', home, spot: home };
  }
}

export function liftDrag(g: DragEngine, id: string, driver: DragDriver, renderLater = false): boolean {
  const opts = optionsOf(g);
  if (opts.disabled || g.stateRef.current.status === 'lifted') return false;
  const refusal = opts.canDrag?.(id) ?? null;
  if (refusal) {
    if (driver === 'keyboard') say(g, refusal);
    return false;
  }
  const other = liftedEngines.get(g.docRef.current);
  if (other && other !== g.cancel) other();
  liftedEngines.set(g.docRef.current, g.cancel);
  dispatchDrag(g, { type: 'lift', source: id, driver }, false, renderLater);
  if (driver === 'keyboard') {
    startKeyWalk(g, id);
    say(g, opts.liftMessage?.(id) ?? { key: 'dnd.lifted', params: { title: titleParam(g, id) } });
  }
  return true;
}

export function overDrag(g: DragEngine, candidate: DropCandidate | null): void {
  const s = g.stateRef.current;
  if (s.status !== 'lifted' || sameCandidate(s.over, candidate)) return;
  dispatchDrag(g, { type: 'over', candidate });
}
