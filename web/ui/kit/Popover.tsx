// The anchored layer of the kit: a surface around its children, the bare
// children, or the coach mark, on the window's overlay stack.
import { useLayoutEffect, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { findAnchor } from '../overlay/find-anchor';
import type { InitialFocusMode } from '../overlay/focusable';
import { useAnchoredPopover } from '../overlay/anchored-popover';
import type { DismissReason, OverlayKind, OverlayStack } from '../overlay/overlay-stack';
import { protoStyle } from '../style/proto-style';

export type PopoverProps = {
  readonly anchor: string;
  readonly open?: boolean;
  readonly align?: 'start' | 'end';
  readonly kind?: OverlayKind;
  readonly closeOnSelect?: boolean;
  readonly anchorPoint?: { readonly x: number; readonly y: number } | null;
  readonly beside?: boolean;
  readonly initialFocus?: InitialFocusMode;
  readonly id?: string;
  readonly focus?: boolean;
  readonly coach?: 'below' | 'end';
  readonly variant?: 'surface' | 'bare';
  readonly width?: number;
  /** A message key; a labelled surface is a dialog. */
  readonly label?: string;
  readonly pad?: boolean;
  readonly stack?: OverlayStack;
  readonly onClose?: (reason: DismissReason) => void;
  readonly children?: ReactNode;
};

/** Puts the anchor's own "aria-expanded" back when the layer closes. */
function useExpandedRestore(open: boolean, anchorId: string): void {
  // A layout effect declared before the placement's, so it reads the value before placement marks it.
  useLayoutEffect(() => {
    if (!open) return undefined;
    const anchor = findAnchor(document, anchorId);
    const before = anchor?.getAttribute('aria-expanded') ?? null;
    return () => {
      if (!anchor || before === 'true') return;
      if (before === null) anchor.removeAttribute('aria-expanded');
      else anchor.setAttribute('aria-expanded', before);
    };
  }, [open, anchorId]);
}

export function Popover(props: PopoverProps) {
  const { tt } = useI18n();
  const open = props.open ?? true;
  useExpandedRestore(open, props.anchor);
  const { Layer, mounted } = useAnchoredPopover({
    open,
    anchorId: props.anchor,
    align: props.align ?? 'end',
    kind: props.kind ?? 'popover',
    closeOnSelect: props.closeOnSelect,
    anchorPoint: props.anchorPoint,
    beside: props.beside,
    initialFocus: props.initialFocus,
    popoverId: props.id,
    focus: props.focus,
    stack: props.stack,
    onDismiss: (reason) => props.onClose?.(reason),
  });
  if (!mounted) return null;
  if (props.coach) return <Layer coach={props.coach}>{props.children}</Layer>;
  if (props.variant === 'bare') {
    return (
      <Layer>
        {props.width === undefined ? props.children : <div style={protoStyle('overlays.9f3221a7', [props.width])}>{props.children}</div>}
      </Layer>
    );
  }
  const style = { ...(props.width === undefined ? {} : protoStyle('ui-more.291889cc', [props.width])), ...(props.pad === false ? {} : protoStyle('overlays.14c4ab6c')) };
  return (
    <Layer>
      <div className="overlay" role={props.label ? 'dialog' : undefined} aria-label={props.label ? tt(props.label) : undefined} style={style}>
        {props.children}
      </div>
    </Layer>
  );
}
