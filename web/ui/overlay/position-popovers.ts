// Places every anchored popover of a window; reads layout, writes only through style hooks.
import { findAnchor } from './find-anchor';
import {
  anchorless, contentLimits, fitsBesideDialog, placeBesideRects, placePopover, rect,
  type Position, type Rect, type Size,
} from './placement';
import { applyStyleHook } from './style-hooks';

type Point = { readonly x: number; readonly y: number };

const anchorPoints = new WeakMap<Element, Point>();

/** A point that stands in for the anchor's rectangle, as for a menu opened at the pointer. */
export function setAnchorPoint(popover: Element, point: Point | null): void {
  if (point) anchorPoints.set(popover, point);
  else anchorPoints.delete(popover);
}

const skip = undefined;

const relativeTo = (r: DOMRect | Rect, origin: Rect): Rect => rect(r.left - origin.left, r.top - origin.top, r.width, r.height);

function intersect(a: Rect, b: Rect): Rect {
  const left = Math.max(a.left, b.left);
  const top = Math.max(a.top, b.top);
  return rect(left, top, Math.max(0, Math.min(a.left + a.width, b.left + b.width) - left),
    Math.max(0, Math.min(a.top + a.height, b.top + b.height) - top));
}

function viewportRect(view: Window): Rect {
  const vv = view.visualViewport;
  return vv ? rect(vv.offsetLeft, vv.offsetTop, vv.width, vv.height) : rect(0, 0, view.innerWidth, view.innerHeight);
}

const sizeOf = (el: Element): Size => {
  const r = el.getBoundingClientRect();
  return { width: r.width, height: r.height };
};

type Frame = { readonly body: HTMLElement; readonly bodyRect: Rect; readonly visible: Rect; readonly rtl: boolean };

function fitContent(p: HTMLElement, frame: Frame, band: Rect): void {
  const content = p.firstElementChild;
  if (!(content instanceof HTMLElement)) return;
  applyStyleHook(content, 'popover-anchor', [skip, skip, skip, skip, skip, skip, skip, '']);
  const g = { body: frame.bodyRect, visible: frame.visible, band };
  const { maxInlineSize } = contentLimits(g, sizeOf(p), 0);
  if (maxInlineSize !== null) applyStyleHook(content, 'popover-anchor', [skip, skip, skip, skip, skip, skip, skip, maxInlineSize]);
  // A narrower popover may wrap taller, so the height is measured after the width is set.
  const limits = contentLimits(g, sizeOf(p), content.scrollHeight);
  if (limits.maxHeight !== null) applyStyleHook(content, 'popover-anchor', [skip, skip, skip, limits.maxHeight, 'auto']);
  else applyStyleHook(content, 'popover-anchor', [skip, skip, skip, '']);
}

function besideOf(anchor: HTMLElement, frame: Frame, width: number) {
  const dialog = anchor.closest('.dialog');
  if (!dialog) return undefined;
  const dialogRect = relativeTo(dialog.getBoundingClientRect(), frame.bodyRect);
  const slotEl = dialog.querySelector<HTMLElement>('[data-role-menu-slot]');
  if (slotEl) slotEl.hidden = fitsBesideDialog(dialogRect, frame.visible, width, frame.rtl, frame.bodyRect.width);
  const people = dialog.querySelector('.set-people');
  return {
    dialog: dialogRect,
    slot: slotEl ? relativeTo(slotEl.getBoundingClientRect(), frame.bodyRect) : null,
    people: people ? relativeTo(people.getBoundingClientRect(), frame.bodyRect) : null,
    slotEl,
  };
}

function placeOne(p: HTMLElement, frame: Frame): void {
  applyStyleHook(p, 'popover-anchor', [skip, skip, skip, skip, skip, '', '']);
  const anchor = findAnchor(p.ownerDocument, p.dataset.anchor ?? '');
  if (!anchor) {
    applyStyleHook(p, 'popover-anchor', [anchorless.top, '', anchorless.end]);
    return;
  }
  if (anchor.hasAttribute('aria-haspopup')) anchor.setAttribute('aria-expanded', 'true');
  const bandEl = anchor.closest('.app-main, .phone-body, .win-body');
  const band = bandEl ? relativeTo(bandEl.getBoundingClientRect(), frame.bodyRect) : rect(0, 0, frame.bodyRect.width, frame.bodyRect.height);
  fitContent(p, frame, band);
  const size = sizeOf(p);
  const beside = p.dataset.placement === 'beside' ? besideOf(anchor, frame, size.width) : undefined;
  const point = anchorPoints.get(p);
  const anchorRect = point
    ? rect(point.x - frame.bodyRect.left, point.y - frame.bodyRect.top, 0, 0)
    : relativeTo(anchor.getBoundingClientRect(), frame.bodyRect);
  const placed = placePopover({
    body: frame.bodyRect, visible: frame.visible, band, anchor: anchorRect, popover: size, rtl: frame.rtl,
    alignStart: p.dataset.align === 'start' || point !== undefined, beside,
  });
  if (beside?.slotEl && placed.slot) applyStyleHook(beside.slotEl, 'virt-spacer', [placed.slot.blockSize]);
  let { top, start } = placed;
  const parent = p.offsetParent;
  if (parent && parent !== frame.body) {
    const o = relativeTo(parent.getBoundingClientRect(), frame.bodyRect);
    top -= o.top;
    start -= frame.rtl ? frame.bodyRect.width - (o.left + o.width) : o.left;
  }
  applyStyleHook(p, 'popover-anchor', [top, start, '']);
  if (placed.flipped) p.setAttribute('data-side', 'top');
  else p.removeAttribute('data-side');
}

export function positionPopovers(container: HTMLElement | null = document.getElementById('root')): void {
  if (!container) return;
  const view = container.ownerDocument.defaultView;
  if (!view) return;
  const body = container.querySelector<HTMLElement>('.app, .phone, .win, .desktop-canvas') ?? container;
  const b = body.getBoundingClientRect();
  const bodyRect = rect(b.left, b.top, b.width, b.height);
  const frame: Frame = {
    body,
    bodyRect,
    visible: relativeTo(intersect(viewportRect(view), bodyRect), bodyRect),
    rtl: view.getComputedStyle(body).direction === 'rtl',
  };
  for (const p of container.querySelectorAll<HTMLElement>('.popover[data-anchor]')) placeOne(p, frame);
}

/** Beside `side`, centred on `centre`; null when it does not fit in the window. */
export function placeBeside(floating: HTMLElement, centre: Element, side: Element, left: boolean): Position | null {
  const view = floating.ownerDocument.defaultView;
  if (!view) return null;
  const viewport = { width: view.innerWidth, height: view.innerHeight };
  const parentEl = floating.offsetParent;
  const parent = parentEl ? relativeTo(parentEl.getBoundingClientRect(), rect(0, 0, 0, 0)) : rect(0, 0, viewport.width, viewport.height);
  return placeBesideRects({
    floating: sizeOf(floating),
    centre: relativeTo(centre.getBoundingClientRect(), rect(0, 0, 0, 0)),
    side: relativeTo(side.getBoundingClientRect(), rect(0, 0, 0, 0)),
    viewport,
    parent,
    left,
  });
}
