// A resizable separator: arrows, Home, double-click and pointer drag change a size.
import { useMemo, useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { K } from '../../core/k';
import { useDirection, type TextDirection } from '../overlay/direction';

export type SplitterGrows = 'inline-start' | 'inline-end';

export type SplitterOptions = {
  readonly value: number;
  readonly min: number;
  readonly max: number;
  readonly defaultValue: number;
  readonly grows: SplitterGrows;
  readonly step?: number;
  readonly disabled?: boolean;
  readonly onChange?: (value: number) => void;
  readonly onCommit?: (value: number) => void;
};

const clamp = (v: number, min: number, max: number) => Math.min(max, Math.max(min, v));

/** +1 when a move toward the physical right grows the value, else −1. */
export function splitterSign(grows: SplitterGrows, dir: TextDirection): 1 | -1 {
  return (grows === 'inline-end') === (dir === 'ltr') ? 1 : -1;
}

type KeyInput = Pick<KeyboardEvent, 'key' | 'shiftKey'>;

/** The value a key asks for, or null when the key is not a splitter key. */
export function splitterKeyValue(e: KeyInput, o: SplitterOptions, dir: TextDirection): number | null {
  const step = o.step ?? K.panelStepPx;
  if (e.key === 'Home') return clamp(o.defaultValue, o.min, o.max);
  if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return null;
  const delta = (e.key === 'ArrowRight' ? 1 : -1) * splitterSign(o.grows, dir) * step * (e.shiftKey ? 4 : 1);
  return clamp(o.value + delta, o.min, o.max);
}

type Drag = { readonly pointerId: number; readonly x: number; readonly from: number; last: number };

export function useSplitter(options: SplitterOptions) {
  const dir = useDirection();
  const latest = useRef({ options, dir });
  latest.current = { options, dir };
  const drag = useRef<Drag | null>(null);
  const [dragging, setDragging] = useState(false);

  const handlers = useMemo(() => {
    const end = () => {
      drag.current = null;
      setDragging(false);
    };
    return {
      onKeyDown: (e: KeyboardEvent<HTMLElement>) => {
        const { options: o, dir: d } = latest.current;
        if (o.disabled || e.altKey || e.ctrlKey || e.metaKey) return;
        const next = splitterKeyValue(e, o, d);
        if (next === null) return;
        e.preventDefault();
        if (next === o.value) return;
        o.onChange?.(next);
        o.onCommit?.(next);
      },
      onDoubleClick: () => {
        const o = latest.current.options;
        if (o.disabled) return;
        const next = clamp(o.defaultValue, o.min, o.max);
        if (next !== o.value) o.onChange?.(next);
        o.onCommit?.(next);
      },
      onPointerDown: (e: PointerEvent<HTMLElement>) => {
        const o = latest.current.options;
        if (o.disabled || e.button !== 0) return;
        e.currentTarget.setPointerCapture?.(e.pointerId);
        drag.current = { pointerId: e.pointerId, x: e.clientX, from: o.value, last: o.value };
        setDragging(true);
      },
      onPointerMove: (e: PointerEvent<HTMLElement>) => {
        const g = drag.current;
        if (!g || e.pointerId !== g.pointerId) return;
        const { options: o, dir: d } = latest.current;
        const next = clamp(g.from + (e.clientX - g.x) * splitterSign(o.grows, d), o.min, o.max);
        if (next === g.last) return;
        g.last = next;
        o.onChange?.(next);
      },
      onPointerUp: (e: PointerEvent<HTMLElement>) => {
        const g = drag.current;
        if (!g || e.pointerId !== g.pointerId) return;
        end();
        latest.current.options.onCommit?.(g.last);
      },
      onPointerCancel: (e: PointerEvent<HTMLElement>) => {
        const g = drag.current;
        if (!g || e.pointerId !== g.pointerId) return;
        end();
        if (g.last !== g.from) latest.current.options.onChange?.(g.from);
      },
    };
  }, []);

  return {
    props: {
      'aria-valuenow': options.value,
      'aria-valuemin': options.min,
      'aria-valuemax': options.max,
      ...handlers,
    },
    dragging,
  };
}
