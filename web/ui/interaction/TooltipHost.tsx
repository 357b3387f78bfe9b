// The window's one tooltip host: watches the document for controls that
// declare a tip and shows a single bubble for the one under the pointer or focus.
import { useEffect, useId, useLayoutEffect, useMemo, useRef, useState, type ReactNode, type Ref } from 'react';
import { overlayStack as windowStack, type OverlayStack } from '../overlay/overlay-stack';
import { placeMenuBeside, placeMenuBelow } from '../overlay/placement';
import { applyStyleHook } from '../overlay/style-hooks';
import { Tooltip } from './Tooltip';
import { createTooltipController, isEchoTip, type CurrentTip, type TipSource } from './tooltip-controller';

export type BubbleProps = {
  readonly text: string;
  readonly kbd: string | null;
  readonly id: string;
  readonly echo: boolean;
  readonly source: TipSource;
  readonly wrap: boolean;
  readonly userText: boolean;
};

export type TooltipHostProps = {
  readonly renderBubble?: (props: BubbleProps, ref: Ref<HTMLDivElement>) => ReactNode;
  readonly enabled?: boolean;
  readonly staticTip?: string | null;
  readonly stack?: OverlayStack;
};

export const standardBubble = (b: BubbleProps, ref: Ref<HTMLDivElement>) => (
  <Tooltip bubbleRef={ref} text={b.text} kbd={b.kbd} id={b.id} echo={b.echo} wrap={b.wrap || b.userText} isolate={b.userText} />
);

const focusVisible = (el: Element) => {
  try {
    return el.matches(':focus-visible');
  } catch {
    return true; // a browser without the selector counts as matching
  }
};

function useDocumentListeners(controller: ReturnType<typeof createTooltipController>, bubble: { current: HTMLElement | null }, enabled: boolean) {
  useEffect(() => {
    if (!enabled) return undefined;
    const on: [string, (e: Event) => void, boolean][] = [
      ['mouseover', (e) => controller.mouseover(e.target, Boolean(bubble.current && e.target instanceof Node && bubble.current.contains(e.target))), false],
      ['mouseout', (e) => { if (!(e as MouseEvent).relatedTarget) controller.mouseoutOfWindow(); }, false],
      ['focusin', (e) => controller.focusin(e.target, e.target instanceof Element && focusVisible(e.target)), false],
      ['focusout', () => controller.focusout(), false],
      ['keydown', (e) => {
        if (!controller.keydown((e as KeyboardEvent).key)) return;
        e.preventDefault();
        e.stopPropagation();
      }, true],
      ['pointerdown', (e) => controller.pointerdown((e as PointerEvent).pointerType, e.target), true],
      ['pointerup', () => controller.pointerup(), true],
      ['pointercancel', () => controller.pointerup(), true],
    ];
    for (const [type, fn, capture] of on) document.addEventListener(type, fn, capture);
    return () => {
      for (const [type, fn, capture] of on) document.removeEventListener(type, fn, capture);
      controller.hide();
    };
  }, [controller, bubble, enabled]);
}

/** Adds the bubble to the control's description while shown, then restores what was there. */
function useDescribedBy(tip: CurrentTip | null, id: string, echo: boolean) {
  useEffect(() => {
    if (!tip || echo || tip.source === 'static') return undefined;
    const el = tip.el;
    const before = el.getAttribute('aria-describedby');
    el.setAttribute('aria-describedby', before ? `${before} ${id}` : id);
    return () => {
      if (before === null) el.removeAttribute('aria-describedby');
      else el.setAttribute('aria-describedby', before);
    };
  }, [tip, id, echo]);
}

export function TooltipHost({ renderBubble = standardBubble, enabled = true, staticTip = null, stack = windowStack }: TooltipHostProps) {
  const [tip, setTip] = useState<CurrentTip | null>(null);
  const controller = useMemo(() => createTooltipController(setTip), []);
  const bubble = useRef<HTMLDivElement | null>(null);
  const id = `tip-${useId().replace(/\W/g, '')}`;
  useDocumentListeners(controller, bubble, enabled);
  useEffect(() => () => controller.dispose(), [controller]);

  useEffect(() => {
    const el = staticTip ? document.querySelector<HTMLElement>(staticTip) : null;
    if (el) controller.show(el, 'static');
  }, [staticTip, controller]);

  const layered = tip !== null && tip.source !== 'static';
  useEffect(() => {
    if (!layered) return undefined;
    return stack.push({ id, kind: 'tooltip', modal: false, close: () => controller.hide(), canClose: () => true, returnFocus: () => null });
  }, [layered, stack, id, controller]);

  const echo = tip ? isEchoTip(tip.el) : false;
  useDescribedBy(tip, id, echo);

  useLayoutEffect(() => {
    const b = bubble.current;
    if (!tip || !b) return;
    const rtl = getComputedStyle(b).direction === 'rtl' || document.documentElement.getAttribute('dir') === 'rtl';
    const anchor = tip.el.getBoundingClientRect();
    const size = b.getBoundingClientRect();
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    const pos = tip.el.getAttribute('data-tip-side') === 'end'
      ? placeMenuBeside(anchor, size, viewport, rtl)
      : placeMenuBelow(anchor, size, viewport, rtl, tip.source !== 'static');
    applyStyleHook(b, 'tooltip-pos', ['fixed', pos.top, pos.start]);
  });

  if (!tip) return null;
  const el = tip.el;
  const text = el.getAttribute('data-tip') || el.getAttribute('aria-label') || (el.textContent ?? '').trim();
  const userText = el.getAttribute('dir') === 'auto' || el.querySelector(':scope > bdi') !== null;
  return renderBubble(
    { text, kbd: el.getAttribute('data-kbd'), id, echo, source: tip.source, wrap: el.hasAttribute('data-tip-wrap'), userText },
    bubble,
  );
}
