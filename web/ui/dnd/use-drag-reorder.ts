// The drag engine's shell: browser drag and drop, touch long press and the
// keyboard drive one pure state machine, and the view renders its indicator.
// The engine's steps and drivers live beside it; this hook holds their refs.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { K } from '../../core/k';
import { useDirection } from '../overlay/direction';
import { createAutoScroll } from './auto-scroll';
import { TOP_LEVEL, idleDrag, indicatorOf, type DragDriver, type DragState, type DropIndicator } from './dnd-core';
import { useDragCancelRules } from './drag-cancel-rules';
import { cancelDrag, liftDrag, resetDrag, type DragEngine, type DragReorderOptions, type KeyWalk, type Touch } from './drag-engine';
import { gripPropsOf, targetPropsOf } from './drag-props';

export type { DragReorderOptions, DropInfo } from './drag-engine';

function useDragEngine(options: DragReorderOptions): { engine: DragEngine; state: DragState } {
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
    const autoScroll = createAutoScroll(
      () => o().scrollRef?.current ?? null,
      () => o().layout.kind === 'targets' && (o().layout as { orientation?: string }).orientation !== 'vertical',
      () => o().edgePx ?? K.dragEdgePx,
      () => stateRef.current.status === 'lifted',
    );
    const g: DragEngine = {
      latest, stateRef, setState, walk, touch, elements, deferred, docRef, autoScroll, cancel: () => cancelDrag(g),
    };
    return g;
  }, []);
  return { engine, state };
}

export function useDragReorder(options: DragReorderOptions) {
  const { engine, state } = useDragEngine(options);
  const lifted = state.status === 'lifted' ? state : null;
  const { disabled } = options;

  useDragCancelRules({
    engine, disabled, lifted: lifted !== null, pointerLifted: lifted?.driver === 'pointer', docRef: engine.docRef,
  });
  // Unmounting returns to idle quietly: no drop, no cancel handler.
  useEffect(() => () => {
    if (engine.deferred.current !== null) clearTimeout(engine.deferred.current);
    engine.stateRef.current = idleDrag;
    resetDrag(engine);
  }, [engine]);

  const isLifted = useCallback((id: string) => lifted?.source === id, [lifted]);
  const gripProps = (id: string) => gripPropsOf(engine, id, lifted, !disabled && !options.canDrag?.(id));
  const targetProps = (id: string, whole = false) => targetPropsOf(engine, id, whole);
  const indicator: DropIndicator | null = indicatorOf(lifted?.over ?? null);

  return {
    state,
    indicator,
    isLifted,
    gripProps,
    targetProps,
    topLevelProps: () => targetProps(TOP_LEVEL),
    lift: (id: string, driver: DragDriver) => liftDrag(engine, id, driver),
    cancel: engine.cancel,
  };
}
