// Where floating layers go beside their anchors: pure geometry, no DOM.

export type Rect = { readonly left: number; readonly top: number; readonly width: number; readonly height: number };
export type Size = { readonly width: number; readonly height: number };
export type Position = { readonly top: number; readonly start: number };

export const popoverGap = 6;
export const dialogGap = 8;
export const edgeMargin = 8;
export const bandInset = 4;
export const anchorless = { top: 60, end: 16 } as const;
const menuMargin = 4;

export const rect = (left: number, top: number, width: number, height: number): Rect => ({ left, top, width, height });
const right = (r: Rect) => r.left + r.width;
const bottom = (r: Rect) => r.top + r.height;

/** Clamps into [lo, hi]; when the range is empty the low edge wins, so the start stays visible. */
export const clamp = (value: number, lo: number, hi: number): number => Math.max(lo, Math.min(value, hi));

/** Mirrors a rectangle inside a box of the given width, so right-to-left can use left-to-right math. */
const mirror = (r: Rect, width: number): Rect => rect(width - right(r), r.top, r.width, r.height);

export type PopoverGeometry = {
  /** Every rectangle is relative to the body's rectangle, whose size this is. */
  readonly body: Size;
  readonly visible: Rect;
  readonly band: Rect;
  readonly anchor: Rect;
  readonly popover: Size;
  readonly rtl: boolean;
  /** Start-aligned: "data-align" start, or a remembered anchor point. */
  readonly alignStart: boolean;
  /** A popover placed beside its anchor's dialog. */
  readonly beside?: {
    readonly dialog: Rect;
    readonly slot: Rect | null;
    readonly people: Rect | null;
  };
};

export type PopoverPlacement = Position & {
  readonly flipped: boolean;
  /** Whether the dialog's reserved slot is hidden, and its block size. */
  readonly slot: { readonly hidden: boolean; readonly blockSize: number } | null;
};

/** The vertical bounds a popover must stay within. */
export function popoverBounds(g: Pick<PopoverGeometry, 'body' | 'visible' | 'band'>): { minTop: number; maxBottom: number } {
  return {
    minTop: Math.max(edgeMargin, g.band.top + bandInset, g.visible.top + edgeMargin),
    maxBottom: Math.min(g.body.height - edgeMargin, bottom(g.band) - bandInset, bottom(g.visible) - edgeMargin),
  };
}

/** The content's max inline size and max height, when the popover must shrink to fit (null: no limit). */
export function contentLimits(g: Pick<PopoverGeometry, 'body' | 'visible' | 'band'>, popover: Size, contentScrollHeight: number) {
  const { minTop, maxBottom } = popoverBounds(g);
  const inline = Math.max(0, g.visible.width - 2 * edgeMargin);
  const block = Math.max(0, maxBottom - minTop);
  return {
    maxInlineSize: popover.width > inline ? inline : null,
    maxHeight: popover.height > block || contentScrollHeight > block ? block : null,
  };
}

/** Whether a popover of this width fits past the dialog's far edge, so its slot inside the dialog can hide. */
export function fitsBesideDialog(dialog: Rect, visible: Rect, width: number, rtl: boolean, bodyWidth: number): boolean {
  const d = rtl ? mirror(dialog, bodyWidth) : dialog;
  const v = rtl ? mirror(visible, bodyWidth) : visible;
  return right(d) + dialogGap + width + dialogGap <= right(v);
}

/** The popover's size is measured after `contentLimits` were written. */
export function placePopover(g: PopoverGeometry): PopoverPlacement {
  const { minTop, maxBottom } = popoverBounds(g);
  const { width, height } = g.popover;
  const flat = (r: Rect) => (g.rtl ? mirror(r, g.body.width) : r);
  const visible = flat(g.visible);
  const anchor = flat(g.anchor);

  const below = maxBottom - bottom(anchor) - popoverGap;
  const above = anchor.top - minTop - popoverGap;
  const flipped = height > below && below < above;
  let top = clamp(flipped ? anchor.top - height - popoverGap : bottom(anchor) + popoverGap, minTop, maxBottom - height);
  let start = g.alignStart ? anchor.left : right(anchor) - width;
  const maxStart = right(visible) - width - edgeMargin;

  let slot: PopoverPlacement['slot'] = null;
  if (g.beside) {
    const dialog = flat(g.beside.dialog);
    const hidden = fitsBesideDialog(g.beside.dialog, g.visible, width, g.rtl, g.body.width);
    const s = g.beside.slot ? flat(g.beside.slot) : null;
    if (s) slot = { hidden, blockSize: hidden ? 0 : height + bandInset };
    const shown = s !== null && !hidden;
    if (right(dialog) + dialogGap <= maxStart) {
      start = right(dialog) + dialogGap;
    } else if (g.beside.people) {
      top = shown ? s.top + bandInset : clamp(bottom(g.beside.people) + dialogGap, minTop, maxBottom - height);
      start = shown ? s.left : anchor.left;
    }
  }
  start = clamp(start, visible.left + edgeMargin, maxStart);
  return { top, start, flipped, slot };
}

/** Beside a reference element, or null when it does not fit in the window. */
export function placeBesideRects(input: {
  readonly floating: Size;
  readonly centre: Rect;
  readonly side: Rect;
  readonly viewport: Size;
  readonly parent: Rect;
  readonly left: boolean;
}): Position | null {
  const { floating, centre, side, viewport, parent } = input;
  if (side.width <= 0) return null;
  const x = input.left ? side.left - edgeMargin - floating.width : right(side) + edgeMargin;
  if (x < edgeMargin || x + floating.width > viewport.width - edgeMargin) return null;
  if (floating.height > viewport.height - 2 * edgeMargin) return null;
  const y = clamp(centre.top + centre.height / 2 - floating.height / 2, edgeMargin, viewport.height - edgeMargin - floating.height);
  const start = input.left ? right(parent) - (x + floating.width) : x - parent.left;
  return { top: y - parent.top, start };
}

const startOf = (left: number, width: number, viewport: Size, rtl: boolean) =>
  rtl ? viewport.width - left - width : left;

export function placeMenuBelow(anchor: Rect, floating: Size, viewport: Size, rtl: boolean, flip = true): Position {
  let top = bottom(anchor) + popoverGap;
  if (flip && top + floating.height > viewport.height - menuMargin) top = anchor.top - floating.height - popoverGap;
  const left = clamp(anchor.left + anchor.width / 2 - floating.width / 2, menuMargin, viewport.width - floating.width - menuMargin);
  return { top, start: startOf(left, floating.width, viewport, rtl) };
}

export function placeMenuBeside(anchor: Rect, floating: Size, viewport: Size, rtl: boolean): Position {
  const top = clamp(anchor.top + anchor.height / 2 - floating.height / 2, menuMargin, viewport.height - floating.height - menuMargin);
  const x = rtl ? anchor.left - popoverGap - floating.width : right(anchor) + popoverGap;
  const left = clamp(x, menuMargin, viewport.width - floating.width - menuMargin);
  return { top, start: startOf(left, floating.width, viewport, rtl) };
}
