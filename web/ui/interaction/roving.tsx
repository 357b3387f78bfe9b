// Roving focus: one tab stop for a group of items, arrows move between them.
import { createContext, useCallback, useContext, useRef, type KeyboardEvent, type ReactNode, type RefCallback } from 'react';
import { useDirection, type TextDirection } from '../overlay/direction';

export type RovingOrientation = 'horizontal' | 'vertical' | 'both' | 'grid';
export type RovingCause = 'key' | 'focus';

export type RovingOptions = {
  readonly count: number;
  readonly activeIndex: number;
  readonly onActiveIndexChange?: (index: number, cause: RovingCause) => void;
  readonly orientation?: RovingOrientation;
  readonly loop?: boolean;
  readonly homeEnd?: 'group' | 'row' | false;
  readonly columns?: number;
  readonly isDisabled?: (index: number) => boolean;
  readonly selectOnKey?: boolean;
  readonly onSelect?: (index: number) => void;
  readonly writeTabIndex?: boolean;
};

type StepOptions = Pick<RovingOptions, 'count' | 'orientation' | 'loop' | 'homeEnd' | 'columns' | 'isDisabled'>;

function horizontalStep(key: string, dir: TextDirection): number {
  const forward = dir === 'rtl' ? 'ArrowLeft' : 'ArrowRight';
  const back = dir === 'rtl' ? 'ArrowRight' : 'ArrowLeft';
  return key === forward ? 1 : key === back ? -1 : 0;
}

const verticalStep = (key: string): number => (key === 'ArrowDown' ? 1 : key === 'ArrowUp' ? -1 : 0);

function stepOf(key: string, o: StepOptions, dir: TextDirection): number {
  const columns = Math.max(1, Math.floor(o.columns ?? 1));
  switch (o.orientation ?? 'horizontal') {
    case 'horizontal': return horizontalStep(key, dir);
    case 'vertical': return verticalStep(key);
    case 'both': return horizontalStep(key, dir) || verticalStep(key);
    case 'grid': return horizontalStep(key, dir) || verticalStep(key) * columns;
  }
}

function edgeIndex(key: string, current: number, o: StepOptions): number | null {
  const columns = Math.max(1, Math.floor(o.columns ?? 1));
  let from = 0;
  let to = o.count - 1;
  if (o.homeEnd === 'row' && o.orientation === 'grid' && current >= 0 && current < o.count) {
    from = Math.floor(current / columns) * columns;
    to = Math.min(from + columns, o.count) - 1;
  }
  const enabled = (i: number) => !o.isDisabled?.(i);
  if (key === 'Home') {
    for (let i = from; i <= to; i++) if (enabled(i)) return i;
  } else {
    for (let i = to; i >= from; i--) if (enabled(i)) return i;
  }
  return null;
}

/** The index a key moves to from `current`, or null when it does not move the group. */
export function rovingStep(key: string, current: number, options: StepOptions, dir: TextDirection): number | null {
  const { count } = options;
  if (count <= 0) return null;
  if (key === 'Home' || key === 'End') return options.homeEnd === false ? null : edgeIndex(key, current, options);
  const step = stepOf(key, options, dir);
  if (step === 0) return null;
  const loop = options.loop ?? true;
  let index = current;
  for (let n = 0; n < count; n++) {
    index += step;
    if (index < 0 || index >= count) {
      // Grid rows do not wrap: ArrowDown on the last row stays put.
      if (!loop || Math.abs(step) > 1) return null;
      index = ((index % count) + count) % count;
    }
    if (!options.isDisabled?.(index)) return index;
  }
  return null;
}

export type RovingItemProps = {
  readonly ref: RefCallback<HTMLElement>;
  readonly onKeyDown: (e: KeyboardEvent<HTMLElement>) => void;
  readonly onFocus: () => void;
  readonly tabIndex?: number;
};

export type RovingFocus = {
  readonly getItemProps: (index: number) => RovingItemProps;
  readonly focusItem: (index: number) => void;
};

export function useRovingFocus(options: RovingOptions): RovingFocus {
  const dir = useDirection();
  const latest = useRef({ options, dir });
  latest.current = { options, dir };
  const elements = useRef(new Map<number, HTMLElement>());

  const focusItem = useCallback((index: number) => {
    elements.current.get(index)?.focus({ preventScroll: true });
  }, []);

  const getItemProps = (index: number): RovingItemProps => {
    const props: RovingItemProps = {
      ref: (el) => {
        if (el) elements.current.set(index, el);
        else if (elements.current.get(index)) elements.current.delete(index);
      },
      onKeyDown: (e) => {
        if (e.altKey || e.ctrlKey || e.metaKey) return;
        const { options: o, dir: d } = latest.current;
        const next = rovingStep(e.key, index, o, d);
        if (next === null) return;
        e.preventDefault();
        if (next !== index) {
          o.onActiveIndexChange?.(next, 'key');
          focusItem(next);
        }
        if (o.selectOnKey) o.onSelect?.(next);
      },
      onFocus: () => {
        const o = latest.current.options;
        if (index !== o.activeIndex) o.onActiveIndexChange?.(index, 'focus');
      },
    };
    if (options.writeTabIndex === false) return props;
    return { ...props, tabIndex: index === options.activeIndex ? 0 : -1 };
  };

  return { getItemProps, focusItem };
}

/** The props of the roving item a control renders inside, or null outside any group. */
export const RovingItemContext = createContext<RovingItemProps | null>(null);

export function RovingItemProvider({ value, children }: { readonly value: RovingItemProps; readonly children?: ReactNode }) {
  return <RovingItemContext.Provider value={value}>{children}</RovingItemContext.Provider>;
}

export const useRovingItem = (): RovingItemProps | null => useContext(RovingItemContext);
