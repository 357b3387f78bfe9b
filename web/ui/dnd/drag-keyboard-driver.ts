// The keyboard drives a lifted drag: arrows walk the drop spots (in and out
// of a tree's levels), Space or Enter drops, Escape cancels, each announced.
import type { KeyboardEvent } from 'react';
import { K } from '../../core/k';
import { navKeyOf } from '../interaction/nav-keys';
import { scrollIntoViewDelta } from './dnd-geometry';
import { targetsKeyStep, treeKeyDepth, treeKeyVertical, treePosition, type KeyMove, type TreeSpot } from './dnd-keyboard';
import { dispatchDrag, liftDrag, optionsOf, overDrag, say, titleParam, type DragEngine, type KeyWalk } from './drag-engine';

function positionOf(g: DragEngine, w: KeyWalk): { n: number; total: number; parent: string | null } {
  if (w.kind === 'tree') return treePosition(w.ctx.rest, w.spot);
  const layout = optionsOf(g).layout;
  const count = layout.kind === 'targets' ? layout.targets.length : 0;
  return { n: w.spot + 1, total: count, parent: null };
}

function scrollToTarget(g: DragEngine, id: string): void {
  const o = optionsOf(g);
  const scroller = o.scrollRef?.current;
  const el = o.elementOf?.(id) ?? g.elements.current.get(id)?.el;
  if (!scroller || !el) return;
  const delta = scrollIntoViewDelta(el.getBoundingClientRect(), scroller.getBoundingClientRect(), o.edgePx ?? K.dragEdgePx);
  if (delta !== 0) scroller.scrollTop += delta;
}

function applyKeyMove<S>(g: DragEngine, source: string, w: KeyWalk, move: KeyMove<S>, place: (spot: S) => void): void {
  if (!move.moved) {
    if (move.refusal) say(g, { key: 'dnd.cantDrop', params: { reason: move.refusal } });
    return;
  }
  place(move.spot);
  overDrag(g, move.candidate);
  const { n, total, parent } = positionOf(g, w);
  const custom = optionsOf(g).moveMessage?.({ candidate: move.candidate, n, total });
  say(g, custom ?? (parent
    ? { key: 'dnd.positionInto', params: { n, total, parent: titleParam(g, parent) } }
    : { key: 'dnd.position', params: { n, total } }));
  scrollToTarget(g, move.candidate?.target ?? source);
}

function keyMove(g: DragEngine, source: string, e: KeyboardEvent<HTMLElement>): boolean {
  const w = g.walk.current;
  const { layout, canDrop } = optionsOf(g);
  const verb = navKeyOf(e.key, g.latest.current.dir, true);
  if (!w || !verb) return false;
  if (w.kind === 'tree') {
    const place = (spot: TreeSpot) => {
      w.spot = spot;
    };
    if (verb === 'up' || verb === 'down') applyKeyMove(g, source, w, treeKeyVertical(w.ctx, w.spot, verb === 'down' ? 1 : -1), place);
    else if (verb === 'next' || verb === 'prev') applyKeyMove(g, source, w, treeKeyDepth(w.ctx, w.spot, verb === 'next' ? 'in' : 'out'), place);
    else return false;
    return true;
  }
  if (layout.kind !== 'targets') return false;
  const vertical = layout.orientation === 'vertical';
  const forward = vertical ? verb === 'down' : verb === 'next';
  const back = vertical ? verb === 'up' : verb === 'prev';
  if (!forward && !back) return false;
  const move = targetsKeyStep({ targets: layout.targets, home: w.home, source, canDrop }, w.spot, forward ? 1 : -1);
  applyKeyMove(g, source, w, move, (spot) => {
    w.spot = spot;
  });
  return true;
}

function keyDrop(g: DragEngine, source: string): void {
  const s = g.stateRef.current;
  const w = g.walk.current;
  if (s.status !== 'lifted' || !s.over?.valid || !w) {
    dispatchDrag(g, { type: 'cancel' });
    say(g, { key: 'dnd.cancelled', params: { title: titleParam(g, source) } });
    return;
  }
  const { n, total } = positionOf(g, w);
  dispatchDrag(g, { type: 'drop' });
  say(g, { key: 'dnd.dropped', params: { title: titleParam(g, source), n, total } });
}

export function onGripKeyDown(g: DragEngine, id: string, e: KeyboardEvent<HTMLElement>): void {
  if (e.altKey || e.ctrlKey || e.metaKey) return;
  const s = g.stateRef.current;
  const pick = e.key === ' ' || e.key === 'Enter';
  if (s.status === 'idle') {
    if (!pick) return;
    e.preventDefault();
    e.stopPropagation();
    liftDrag(g, id, 'keyboard');
    return;
  }
  if (s.source !== id || s.driver !== 'keyboard') return;
  if (e.key === 'Escape') {
    dispatchDrag(g, { type: 'cancel' });
    say(g, { key: 'dnd.cancelled', params: { title: titleParam(g, id) } });
  } else if (pick) {
    keyDrop(g, id);
  } else if (!keyMove(g, id, e)) {
    return;
  }
  e.preventDefault();
  e.stopPropagation();
}
