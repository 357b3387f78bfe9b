// A floating layer tied to its anchor: stays mounted through its leave
// animation, closes when the anchor goes away, and is placed on every render.
import { useCallback, useEffect, useId, useLayoutEffect, useMemo, useRef, type ReactNode } from 'react';
import { findAnchor } from './find-anchor';
import type { InitialFocusMode } from './focusable';
import { useLayerFocus } from './layer-focus';
import { useLeaveAnimation } from './leave-animation';
import type { DismissReason, OverlayKind, OverlayStack } from './overlay-stack';
import { positionPopovers, setAnchorPoint } from './position-popovers';
import { useDismiss } from './use-dismiss';

export type AnchoredPopoverOptions = {
  readonly open: boolean;
  readonly anchorId: string;
  readonly align?: 'start' | 'end';
  readonly kind?: OverlayKind;
  readonly onDismiss: (reason: DismissReason) => void;
  readonly closeOnOutside?: boolean;
  readonly closeOnSelect?: boolean;
  readonly anchorPoint?: { readonly x: number; readonly y: number } | null;
  readonly beside?: boolean;
  readonly initialFocus?: InitialFocusMode;
  readonly popoverId?: string;
  /** False leaves focus where it is, on open and on close. */
  readonly focus?: boolean;
  readonly stack?: OverlayStack;
};

export type LayerProps = {
  readonly children?: ReactNode;
  /** The coach mark: below its anchor, or below and toward the end. */
  readonly coach?: 'below' | 'end';
};

export type AnchoredPopover = {
  readonly Layer: (props: LayerProps) => ReactNode;
  readonly popoverId: string;
  readonly onSelect: () => boolean;
  readonly mounted: boolean;
};

/** The anchor's rectangle lies wholly above or below the scrolled element's. */
function scrolledOutOfView(scroller: Element, anchor: Element): boolean {
  const s = scroller.getBoundingClientRect();
  const a = anchor.getBoundingClientRect();
  return a.bottom <= s.top || a.top >= s.bottom;
}

const positionRoot = (el: HTMLElement | null) => el?.ownerDocument.getElementById('root') ?? null;

export function useAnchoredPopover(options: AnchoredPopoverOptions): AnchoredPopover {
  const latest = useRef(options);
  latest.current = options;
  const uid = useId();
  const popoverId = options.popoverId ?? `pop-${uid.replace(/\W/g, '')}`;
  const ref = useRef<HTMLDivElement>(null);
  const anchorRef = useRef<HTMLElement | null>(null);
  const anchorSeen = useRef(false);
  const lastReason = useRef<DismissReason | null>(null);
  const { open } = options;
  const { mounted, leaving } = useLeaveAnimation(open, ref);

  const onDismiss = useCallback((reason: DismissReason) => {
    lastReason.current = reason;
    latest.current.onDismiss(reason);
  }, []);
  const { dismiss, onSelect } = useDismiss({
    kind: options.kind ?? 'popover',
    open,
    ref,
    anchorRef,
    onDismiss,
    closeOnOutside: options.closeOnOutside ?? true,
    closeOnSelect: options.closeOnSelect,
    stack: options.stack,
    returnFocus: () => anchorRef.current,
  });
  useLayerFocus({
    open,
    container: ref,
    kind: options.kind ?? 'popover',
    initialFocus: options.initialFocus,
    enabled: options.focus,
    anchorId: options.anchorId,
    closeReason: () => lastReason.current,
  });

  useEffect(() => {
    if (!open) anchorSeen.current = false;
  }, [open]);

  // Every render while open: follow the anchor, or let go when it left the page.
  useLayoutEffect(() => {
    if (!open) return;
    lastReason.current = null;
    const el = ref.current;
    if (el) setAnchorPoint(el, options.anchorPoint ?? null);
    const anchor = findAnchor(el?.ownerDocument ?? document, options.anchorId);
    anchorRef.current = anchor;
    if (anchor) anchorSeen.current = true;
    else if (anchorSeen.current) {
      dismiss('anchor-hidden');
      return;
    }
    positionPopovers(positionRoot(el) ?? undefined);
  });

  useEffect(() => {
    if (!open) return undefined;
    const view = ref.current?.ownerDocument.defaultView ?? window;
    const place = () => positionPopovers(positionRoot(ref.current) ?? undefined);
    const onScroll = (event: Event) => {
      const anchor = anchorRef.current;
      const scroller = event.target;
      if (anchor && scroller instanceof Element && scroller.contains(anchor) && scrolledOutOfView(scroller, anchor)) {
        dismiss('anchor-hidden');
      } else {
        place();
      }
    };
    view.addEventListener('resize', place);
    view.document.addEventListener('scroll', onScroll, true);
    return () => {
      view.removeEventListener('resize', place);
      view.document.removeEventListener('scroll', onScroll, true);
    };
  }, [open, dismiss]);

  const state = useRef({ leaving, popoverId, options });
  state.current = { leaving, popoverId, options };
  // One component for the life of the hook, so its children keep their state.
  const Layer = useMemo(() => function Layer({ children, coach }: LayerProps) {
    const { leaving: isLeaving, popoverId: id, options: o } = state.current;
    const cls = ['popover', coach ? `coach coach--below${coach === 'end' ? ' coach--end' : ''} overlay` : '', isLeaving ? 'is-leaving' : '']
      .filter(Boolean).join(' ');
    return (
      <div
        ref={ref}
        className={cls}
        id={id}
        data-anchor={o.anchorId}
        data-align={o.align ?? 'end'}
        data-placement={o.beside ? 'beside' : undefined}
        role={coach ? 'dialog' : undefined}
        aria-labelledby={coach ? 'coach-title' : undefined}
        aria-describedby={coach ? 'coach-body' : undefined}
      >
        {children}
      </div>
    );
  }, []);

  return { Layer, popoverId, onSelect, mounted };
}
