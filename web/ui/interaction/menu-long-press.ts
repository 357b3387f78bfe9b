// A touch or pen long press that opens an item's menu at the pointer, joined
// with the item's own pointer and context-menu handlers.
import type { MouseEvent, PointerEvent } from 'react';
import { useLongPress } from './long-press';

export type PressPoint = { readonly x: number; readonly y: number };

type PointerKey = 'onPointerDown' | 'onPointerMove' | 'onPointerUp' | 'onPointerLeave' | 'onPointerCancel';

export type OwnPressHandlers<E extends HTMLElement> = Partial<Record<PointerKey, (e: PointerEvent<E>) => void>> & {
  readonly onContextMenu?: (e: MouseEvent<E>) => void;
};

export type JoinedPressHandlers<E extends HTMLElement> = Record<PointerKey, (e: PointerEvent<E>) => void> & {
  readonly onClickCapture: (e: MouseEvent<E>) => void;
  readonly onContextMenu: (e: MouseEvent<E>) => void;
};

const POINTER_KEYS: readonly PointerKey[] = ['onPointerDown', 'onPointerMove', 'onPointerUp', 'onPointerLeave', 'onPointerCancel'];

/**
 * A drag engine's press handler that lifts only from the grip for touch: a held
 * touch anywhere else on the item (everywhere, without a grip) is its long
 * press for the menu.
 */
export function touchLiftFrom<E extends HTMLElement>(grip: string | null, down: ((e: PointerEvent<E>) => void) | undefined) {
  return (e: PointerEvent<E>): void => {
    if (e.pointerType === 'touch' && !(grip !== null && e.target instanceof Element && e.target.closest(grip))) return;
    down?.(e);
  };
}

/**
 * Opens the menu at the pointer after a held touch or pen press; the click
 * that ends it is swallowed. A press that began inside `leaveTo` (a drag
 * grip, whose own hold lifts the item) is left to that element.
 */
export function useMenuLongPress(onLongPress: (at: PressPoint) => void, disabled = false, leaveTo?: string) {
  return useLongPress({
    onLongPress: (at) => {
      if (leaveTo !== undefined && at.target instanceof Element && at.target.closest(leaveTo)) return;
      onLongPress({ x: at.x, y: at.y });
    },
    disabled,
    suppressReleaseOutside: true,
  });
}

/**
 * The press's handlers run after the item's own. The context menu a held
 * touch also raises is dropped, so the long press opens the menu only once.
 */
export function joinLongPress<E extends HTMLElement>(press: ReturnType<typeof useLongPress>, own: OwnPressHandlers<E>): JoinedPressHandlers<E> {
  const joined = {} as Record<PointerKey, (e: PointerEvent<E>) => void>;
  for (const key of POINTER_KEYS) {
    joined[key] = (e) => {
      own[key]?.(e);
      press[key](e);
    };
  }
  return {
    ...joined,
    onClickCapture: (e) => press.onClickCapture(e),
    onContextMenu: (e) => {
      press.onContextMenu(e);
      if (e.defaultPrevented) return;
      own.onContextMenu?.(e);
    },
  };
}
