// What every modal layer of the kit shares: the overlay stack entry, the
// focus trap with its inert siblings, and focus in and back out.
import { useId, useRef, type RefObject } from 'react';
import type { InitialFocusMode } from '../overlay/focusable';
import { useFocusTrap } from '../overlay/focus-trap';
import { useLayerFocus } from '../overlay/layer-focus';
import { useLeaveAnimation } from '../overlay/leave-animation';
import type { DismissReason, OverlayKind, OverlayStack } from '../overlay/overlay-stack';
import { useDismiss, type Dismiss } from '../overlay/use-dismiss';

export type ModalLayerOptions = {
  readonly open: boolean;
  readonly kind: OverlayKind;
  /** The element the focus trap keeps Tab in. */
  readonly ref: RefObject<HTMLElement | null>;
  /** The elements of the overlay outlet that stay live beside the layer. */
  readonly keep: () => readonly (Element | null)[];
  readonly onClose?: (reason: DismissReason) => void;
  readonly busy?: boolean;
  readonly alert?: boolean;
  readonly isDirty?: boolean;
  readonly focus?: boolean;
  readonly initialFocus?: InitialFocusMode;
  readonly focusAfter?: string;
  readonly stack?: OverlayStack;
};

export type ModalLayer = Dismiss & { readonly mounted: boolean; readonly leaving: boolean; readonly uid: string };

/** Every child of the outlet (the layer's parent) but the kept ones and the toast region. */
export function inertSiblings(kept: readonly (Element | null)[]): Element[] {
  const live = kept.filter((el): el is Element => el !== null);
  const outlet = live[0]?.parentElement;
  if (!outlet) return [];
  return [...outlet.children].filter((el) => !live.includes(el) && !el.classList.contains('toast-region'));
}

export function useModalLayer(o: ModalLayerOptions): ModalLayer {
  const uid = useId().replace(/\W/g, '');
  const reason = useRef<DismissReason | null>(null);
  const { mounted, leaving } = useLeaveAnimation(o.open, o.ref);
  const dismiss = useDismiss({
    kind: o.kind,
    open: o.open,
    ref: o.ref,
    busy: o.busy,
    alert: o.alert,
    form: o.isDirty !== undefined,
    isDirty: () => o.isDirty ?? false,
    stack: o.stack,
    onDismiss: (r) => {
      reason.current = r;
      o.onClose?.(r);
    },
  });
  // The trap's effect runs first, so its inert marks are gone before focus returns.
  useFocusTrap({ active: o.open, ref: o.ref, inert: () => inertSiblings(o.keep()) });
  useLayerFocus({
    open: o.open,
    container: o.ref,
    kind: o.kind,
    enabled: o.focus,
    initialFocus: o.initialFocus,
    focusAfter: () => o.focusAfter,
    closeReason: () => reason.current,
  });
  return { ...dismiss, mounted, leaving, uid };
}
