// The drag engine's shell: browser drag and drop, touch long press and the
// keyboard drive one pure state machine, and the view renders its indicator.
import { useCallback, useEffect, useMemo, useRef, useState, type DragEvent as ReactDragEvent, type KeyboardEvent, type MouseEvent, type PointerEvent, type RefObject } from 'react';
import { K } from '../../core/k';
import { useDirection } from '../overlay/direction';
import { navKeyOf } from '../interaction/nav-keys';
import {
  TOP_LEVEL, dragEffectFacts, dragTransition, idleDrag, indicatorOf, pointerCandidate, sameCandidate, wantsCopy,
  type CanDrop, type DndMessage, type DragDriver, type DragEvent, type DragLayout, type DragState, type DropCandidate, type DropIndicator, type DropPosition,
} from './dnd-core';
import { dragImageHotspot, scrollIntoViewDelta } from './dnd-geometry';
import { targetsKeyStep, treeKeyContext, treeKeyDepth, treeKeyVertical, treePosition, type KeyMove, type TreeKeyContext, type TreeSpot } from './dnd-keyboard';
import { createAutoScroll } from './auto-scroll';
import { useDragCancelRules } from './drag-cancel-rules';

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

type KeyWalk =
  | { readonly kind: 'tree'; readonly ctx: TreeKeyContext; spot: TreeSpot }
  | { readonly kind: 'targets'; readonly home: number; spot: number };

type Touch = { readonly id: string; readonly pointerId: number; readonly x: number; readonly y: number; timer: ReturnType<typeof setTimeout> | null };

/** The engine lifted in each document; lifting elsewhere cancels it. */
const liftedEngines = new WeakMap<Document, () => void>();

const user = (text: string) => ({ u: text });
const touchSlopPx = 4;

export function useDragReorder(options: DragReorderOptions) {
  const dir = useDirection();
  const latest = useRef({ options, dir });
  latest.current = { options, dir };
  const [state, setState] = useState<DragState>(idleDrag);
  const stateRef = useRef<DragState>(idleDrag);
  const walk = useRef<KeyWalk | null>(null);
  const touch = useRef<Touch | null>(null);
  const elements = useRef(new Map<string, { el: HTMLElement; whole: boolean }>());
  const deferred = useRef<ReturnType<typeof setTimeout> | null>(null);
  const docRef = useRef<Document>(typeof document === 'undefined' ? (null as unknown as Document) : document);

  const engine = useMemo(() => {
    const o = () => latest.current.options;
    const say = (message: DndMessage) => o().announce?.(message);
    const titleParam = (id: string) => user(o().titleOf(id));
    const autoScroll = createAutoScroll(
      () => o().scrollRef?.current ?? null,
      () => o().layout.kind === 'targets' && (o().layout as { orientation?: string }).orientation !== 'vertical',
      () => o().edgePx ?? K.dragEdgePx,
      () => stateRef.current.status === 'lifted',
    );

    const reset = () => {
      autoScroll.stop();
      walk.current = null;
      if (touch.current?.timer) clearTimeout(touch.current.timer);
      touch.current = null;
      if (liftedEngines.get(docRef.current) === cancel) liftedEngines.delete(docRef.current);
    };

    function dispatch(event: DragEvent, copy = false, renderLater = false): void {
      const before = stateRef.current;
      const { state: next, effect } = dragTransition(before, event);
      stateRef.current = next;
      if (renderLater) {
        // Rendering the lift at once would change the grip before the browser takes its drag image.
        deferred.current = setTimeout(() => {
          deferred.current = null;
          setState(stateRef.current);
        }, 0);
      } else {
        setState(next);
      }
      if (!effect || before.status !== 'lifted') return;
      if (effect.type === 'dropped' || effect.type === 'cancelled') reset();
      if (effect.type === 'dropped') {
        const { candidate } = effect;
        o().onDrop({
          source: effect.source, target: candidate.target, position: candidate.position,
          ...(candidate.depth === undefined ? {} : { depth: candidate.depth }), copy, driver: before.driver,
        });
      }
    }

    function cancel(): void {
      if (stateRef.current.status === 'lifted') dispatch({ type: 'cancel' });
    }

    function startKeyWalk(id: string): void {
      const { layout, canDrop } = o();
      if (layout.kind === 'tree') {
        const ctx = treeKeyContext(layout.rows, id, layout.nest ?? true, canDrop);
        walk.current = ctx ? { kind: 'tree', ctx, spot: ctx.origin } : null;
      } else {
        const home = layout.targets.indexOf(layout.homeOf(id) ?? '');
        walk.current = { kind: 'targets', home, spot: home };
      }
    }

    function lift(id: string, driver: DragDriver, renderLater = false): boolean {
      const opts = o();
      if (opts.disabled || stateRef.current.status === 'lifted') return false;
      const refusal = opts.canDrag?.(id) ?? null;
      if (refusal) {
        if (driver === 'keyboard') say(refusal);
        return false;
      }
      const other = liftedEngines.get(docRef.current);
      if (other && other !== cancel) other();
      liftedEngines.set(docRef.current, cancel);
      dispatch({ type: 'lift', source: id, driver }, false, renderLater);
      if (driver === 'keyboard') {
        startKeyWalk(id);
        say(opts.liftMessage?.(id) ?? { key: 'dnd.lifted', params: { title: titleParam(id) } });
      }
      return true;
    }

    function over(candidate: DropCandidate | null): void {
      const s = stateRef.current;
      if (s.status !== 'lifted' || sameCandidate(s.over, candidate)) return;
      dispatch({ type: 'over', candidate });
    }

    function positionOf(w: KeyWalk): { n: number; total: number; parent: string | null } {
      if (w.kind === 'tree') return treePosition(w.ctx.rest, w.spot);
      const layout = o().layout;
      const count = layout.kind === 'targets' ? layout.targets.length : 0;
      return { n: w.spot + 1, total: count, parent: null };
    }

    function scrollToTarget(id: string): void {
      const scroller = o().scrollRef?.current;
      const el = o().elementOf?.(id) ?? elements.current.get(id)?.el;
      if (!scroller || !el) return;
      const delta = scrollIntoViewDelta(el.getBoundingClientRect(), scroller.getBoundingClientRect(), o().edgePx ?? K.dragEdgePx);
      if (delta !== 0) scroller.scrollTop += delta;
    }

    function applyKeyMove<S>(source: string, w: KeyWalk, move: KeyMove<S>, place: (spot: S) => void): void {
      if (!move.moved) {
        if (move.refusal) say({ key: 'dnd.cantDrop', params: { reason: move.refusal } });
        return;
      }
      place(move.spot);
      over(move.candidate);
      const { n, total, parent } = positionOf(w);
      const custom = o().moveMessage?.({ candidate: move.candidate, n, total });
      say(custom ?? (parent
        ? { key: 'dnd.positionInto', params: { n, total, parent: titleParam(parent) } }
        : { key: 'dnd.position', params: { n, total } }));
      scrollToTarget(move.candidate?.target ?? source);
    }

    function keyMove(source: string, e: KeyboardEvent<HTMLElement>): boolean {
      const w = walk.current;
      const { layout, canDrop } = o();
      const verb = navKeyOf(e.key, latest.current.dir, true);
      if (!w || !verb) return false;
      if (w.kind === 'tree') {
        const place = (spot: TreeSpot) => {
          w.spot = spot;
        };
        if (verb === 'up' || verb === 'down') applyKeyMove(source, w, treeKeyVertical(w.ctx, w.spot, verb === 'down' ? 1 : -1), place);
        else if (verb === 'next' || verb === 'prev') applyKeyMove(source, w, treeKeyDepth(w.ctx, w.spot, verb === 'next' ? 'in' : 'out'), place);
        else return false;
        return true;
      }
      if (layout.kind !== 'targets') return false;
      const vertical = layout.orientation === 'vertical';
      const forward = vertical ? verb === 'down' : verb === 'next';
      const back = vertical ? verb === 'up' : verb === 'prev';
      if (!forward && !back) return false;
      const move = targetsKeyStep({ targets: layout.targets, home: w.home, source, canDrop }, w.spot, forward ? 1 : -1);
      applyKeyMove(source, w, move, (spot) => {
        w.spot = spot;
      });
      return true;
    }

    function keyDrop(source: string): void {
      const s = stateRef.current;
      const w = walk.current;
      if (s.status !== 'lifted' || !s.over?.valid || !w) {
        dispatch({ type: 'cancel' });
        say({ key: 'dnd.cancelled', params: { title: titleParam(source) } });
        return;
      }
      const { n, total } = positionOf(w);
      dispatch({ type: 'drop' });
      say({ key: 'dnd.dropped', params: { title: titleParam(source), n, total } });
    }

    function onGripKeyDown(id: string, e: KeyboardEvent<HTMLElement>): void {
      if (e.altKey || e.ctrlKey || e.metaKey) return;
      const s = stateRef.current;
      const pick = e.key === ' ' || e.key === 'Enter';
      if (s.status === 'idle') {
        if (!pick) return;
        e.preventDefault();
        e.stopPropagation();
        lift(id, 'keyboard');
        return;
      }
      if (s.source !== id || s.driver !== 'keyboard') return;
      if (e.key === 'Escape') {
        dispatch({ type: 'cancel' });
        say({ key: 'dnd.cancelled', params: { title: titleParam(id) } });
      } else if (pick) {
        keyDrop(id);
      } else if (!keyMove(id, e)) {
        return;
      }
      e.preventDefault();
      e.stopPropagation();
    }

    function candidateAt(id: string, whole: boolean, el: HTMLElement, clientY: number): DropCandidate | null {
      const s = stateRef.current;
      if (s.status !== 'lifted') return null;
      const rect = el.getBoundingClientRect();
      return pointerCandidate(o().layout, s.source, { target: id, offset: clientY - rect.top, height: rect.height, whole }, o().canDrop);
    }

    function onDragStart(id: string, e: ReactDragEvent<HTMLElement>): void {
      const opts = o();
      if (opts.disabled || stateRef.current.status === 'lifted' || opts.canDrag?.(id)) {
        e.preventDefault();
        return;
      }
      const dt = e.dataTransfer;
      dt.effectAllowed = 'copyMove';
      dt.setData(dragItemType, id);
      // The grip itself is the image when the caller names none.
      const image = opts.dragImageOf?.(id, e.currentTarget) ?? e.currentTarget;
      if (image === 'transparent') {
        const canvas = e.currentTarget.ownerDocument.createElement('canvas');
        canvas.width = 1;
        canvas.height = 1;
        dt.setDragImage(canvas, 0, 0);
      } else {
        const at = dragImageHotspot(e.clientX, image.getBoundingClientRect());
        dt.setDragImage(image, at.x, at.y);
      }
      lift(id, 'pointer', true);
    }

    function onTargetDragOver(id: string, whole: boolean, e: ReactDragEvent<HTMLElement>): void {
      const s = stateRef.current;
      if (s.status !== 'lifted' || s.driver !== 'pointer') return;
      e.preventDefault();
      const candidate = candidateAt(id, whole, e.currentTarget, e.clientY);
      e.dataTransfer.dropEffect = !candidate?.valid ? 'none' : wantsCopy(dragEffectFacts(e)) ? 'copy' : 'move';
      over(candidate);
      autoScroll.update(e.clientX, e.clientY);
    }

    function onTargetDragLeave(id: string, e: ReactDragEvent<HTMLElement>): void {
      const s = stateRef.current;
      if (s.status !== 'lifted' || s.over?.target !== id) return;
      // Leaving the window (no related element) keeps it; the drag's end settles that.
      const to = e.relatedTarget;
      if (!(to instanceof Node) || e.currentTarget.contains(to)) return;
      over(null);
    }

    function onTargetDrop(e: ReactDragEvent<HTMLElement>): void {
      const s = stateRef.current;
      if (s.status !== 'lifted' || s.driver !== 'pointer') return;
      e.preventDefault();
      dispatch({ type: 'drop' }, wantsCopy(dragEffectFacts(e)));
    }

    function touchTargetAt(x: number, y: number): { id: string; whole: boolean; el: HTMLElement } | null {
      let node: Element | null = docRef.current.elementFromPoint?.(x, y) ?? null;
      while (node) {
        for (const [id, entry] of elements.current) if (entry.el === node) return { id, ...entry };
        node = node.parentElement;
      }
      return null;
    }

    function onGripPointerDown(id: string, e: PointerEvent<HTMLElement>): void {
      if (e.pointerType !== 'touch' || stateRef.current.status === 'lifted') return;
      const grip = e.currentTarget;
      const t: Touch = { id, pointerId: e.pointerId, x: e.clientX, y: e.clientY, timer: null };
      t.timer = setTimeout(() => {
        t.timer = null;
        if (lift(id, 'touch')) grip.setPointerCapture?.(t.pointerId);
      }, o().longPressMs ?? K.gripLongPressMs);
      touch.current = t;
    }

    function onGripPointerMove(e: PointerEvent<HTMLElement>): void {
      const t = touch.current;
      if (!t || e.pointerId !== t.pointerId) return;
      if (t.timer) {
        if (Math.hypot(e.clientX - t.x, e.clientY - t.y) > touchSlopPx) {
          clearTimeout(t.timer);
          touch.current = null;
        }
        return;
      }
      const s = stateRef.current;
      if (s.status !== 'lifted' || s.driver !== 'touch') return;
      const hit = touchTargetAt(e.clientX, e.clientY);
      over(hit ? candidateAt(hit.id, hit.whole, hit.el, e.clientY) : null);
      autoScroll.update(e.clientX, e.clientY);
    }

    function onGripPointerEnd(e: PointerEvent<HTMLElement>, how: 'drop' | 'cancel'): void {
      const t = touch.current;
      if (!t || e.pointerId !== t.pointerId) return;
      if (t.timer) clearTimeout(t.timer);
      touch.current = null;
      const s = stateRef.current;
      if (s.status === 'lifted' && s.driver === 'touch') dispatch({ type: how });
    }

    return {
      lift, cancel, reset, autoScroll, onGripKeyDown, onDragStart, onTargetDragOver, onTargetDragLeave, onTargetDrop,
      onGripPointerDown, onGripPointerMove, onGripPointerEnd,
    };
  }, []);

  const lifted = state.status === 'lifted' ? state : null;
  const { disabled } = options;

  useDragCancelRules({
    engine, disabled, lifted: lifted !== null, pointerLifted: lifted?.driver === 'pointer', docRef,
  });
  // Unmounting returns to idle quietly: no drop, no cancel handler.
  useEffect(() => () => {
    if (deferred.current !== null) clearTimeout(deferred.current);
    stateRef.current = idleDrag;
    engine.reset();
  }, [engine]);

  const isLifted = useCallback((id: string) => lifted?.source === id, [lifted]);

  const gripProps = (id: string) => {
    const draggable = !disabled && !options.canDrag?.(id);
    return {
      draggable,
      'aria-pressed': lifted?.source === id,
      onDragStart: (e: ReactDragEvent<HTMLElement>) => engine.onDragStart(id, e),
      onDragEnd: () => {
        if (stateRef.current.status === 'lifted' && stateRef.current.driver === 'pointer') engine.cancel();
      },
      onKeyDown: (e: KeyboardEvent<HTMLElement>) => engine.onGripKeyDown(id, e),
      onBlur: () => {
        const s = stateRef.current;
        if (s.status === 'lifted' && s.driver === 'keyboard' && s.source === id) engine.cancel();
      },
      onPointerDown: (e: PointerEvent<HTMLElement>) => engine.onGripPointerDown(id, e),
      onPointerMove: (e: PointerEvent<HTMLElement>) => engine.onGripPointerMove(e),
      onPointerUp: (e: PointerEvent<HTMLElement>) => engine.onGripPointerEnd(e, 'drop'),
      onPointerCancel: (e: PointerEvent<HTMLElement>) => engine.onGripPointerEnd(e, 'cancel'),
      onContextMenu: (e: MouseEvent<HTMLElement>) => {
        if (touch.current || stateRef.current.status === 'lifted') e.preventDefault();
      },
    };
  };

  const targetProps = (id: string, whole = false) => ({
    ref: (el: HTMLElement | null) => {
      if (el) {
        elements.current.set(id, { el, whole });
        docRef.current = el.ownerDocument;
      } else if (elements.current.get(id)) {
        elements.current.delete(id);
      }
    },
    onDragOver: (e: ReactDragEvent<HTMLElement>) => engine.onTargetDragOver(id, whole, e),
    onDragLeave: (e: ReactDragEvent<HTMLElement>) => engine.onTargetDragLeave(id, e),
    onDrop: (e: ReactDragEvent<HTMLElement>) => engine.onTargetDrop(e),
  });

  const indicator: DropIndicator | null = indicatorOf(lifted?.over ?? null);

  return {
    state,
    indicator,
    isLifted,
    gripProps,
    targetProps,
    topLevelProps: () => targetProps(TOP_LEVEL),
    lift: (id: string, driver: DragDriver) => engine.lift(id, driver),
    cancel: engine.cancel,
  };
}
