// What ends a lifted drag from outside the engine: disabling, focus loss, a
// hidden page; and the document-wide edge scroll of a pointer drag.
import { useEffect } from 'react';
import type { AutoScroll } from './auto-scroll';

type Engine = { readonly cancel: () => void; readonly autoScroll: AutoScroll };

export type DragCancelRules = {
  readonly engine: Engine;
  readonly disabled?: boolean;
  readonly lifted: boolean;
  readonly pointerLifted: boolean;
  readonly docRef: { readonly current: Document };
};

export function useDragCancelRules({ engine, disabled, lifted, pointerLifted, docRef }: DragCancelRules): void {
  useEffect(() => {
    if (disabled) engine.cancel();
  }, [disabled, engine]);

  useEffect(() => {
    if (!lifted) return undefined;
    const doc = docRef.current;
    const win = doc.defaultView;
    const onBlur = () => engine.cancel();
    const onVisibility = () => {
      if (doc.visibilityState === 'hidden') engine.cancel();
    };
    win?.addEventListener('blur', onBlur);
    doc.addEventListener('visibilitychange', onVisibility);
    return () => {
      win?.removeEventListener('blur', onBlur);
      doc.removeEventListener('visibilitychange', onVisibility);
    };
  }, [lifted, engine, docRef]);

  useEffect(() => {
    if (!pointerLifted) return undefined;
    const doc = docRef.current;
    // Over any element, not only targets, the pointer may sit at a scroller edge.
    const onOver = (e: DragEvent) => engine.autoScroll.update(e.clientX, e.clientY);
    const onLeave = (e: DragEvent) => {
      if (!e.relatedTarget) engine.autoScroll.stop();
    };
    doc.addEventListener('dragover', onOver);
    doc.addEventListener('dragleave', onLeave);
    return () => {
      doc.removeEventListener('dragover', onOver);
      doc.removeEventListener('dragleave', onLeave);
    };
  }, [pointerLifted, engine, docRef]);
}
