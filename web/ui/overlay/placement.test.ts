// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import {
  contentLimits, placeBesideRects, placeMenuBelow, placeMenuBeside, placePopover, rect, type PopoverGeometry,
} from './placement';
import { placeBeside, positionPopovers, setAnchorPoint } from './position-popovers';

const body = { width: 1000, height: 800 };
const geometry = (over: Partial<PopoverGeometry>): PopoverGeometry => ({
  body, visible: rect(0, 0, 1000, 800), band: rect(0, 0, 1000, 800),
  anchor: rect(500, 100, 40, 20), popover: { width: 200, height: 150 }, rtl: false, alignStart: false, ...over,
});

describe('placePopover', () => {
  // Flip, clamp, band and alignment each change one coordinate from the plain case.
  it.each([
    ['below, end-aligned to the anchor', {}, { top: 126, start: 340, flipped: false }],
    ['below, start-aligned', { alignStart: true }, { top: 126, start: 500, flipped: false }],
    ['above when the bottom has no room', { anchor: rect(500, 700, 40, 20) }, { top: 544, start: 340, flipped: true }],
    ['below, clamped, when neither side has room',
      { anchor: rect(500, 380, 40, 20), popover: { width: 200, height: 700 } }, { top: 92, start: 340, flipped: false }],
    ['right to left, its end edge on the anchor\'s end edge', { rtl: true }, { top: 126, start: 300, flipped: false }],
    ['clamped to the start margin', { anchor: rect(2, 100, 40, 20), alignStart: true }, { top: 126, start: 8, flipped: false }],
    ['clamped to the end margin', { anchor: rect(900, 100, 40, 20), alignStart: true }, { top: 126, start: 792, flipped: false }],
    ['inside the main area\'s band', { band: rect(0, 200, 1000, 300), anchor: rect(500, 150, 40, 20) },
      { top: 204, start: 340, flipped: false }],
    ['above the on-screen keyboard', { visible: rect(0, 0, 1000, 400), anchor: rect(500, 300, 40, 20) },
      { top: 144, start: 340, flipped: true }],
  ] as const)('places %s', (_label, over, expected) => {
    expect(placePopover(geometry(over))).toMatchObject(expected);
  });

  it.each([
    ['beside the dialog when it fits, slot hidden', rect(300, 100, 400, 500), null,
      { top: 126, start: 708, slot: { hidden: true, blockSize: 0 } }],
    ['in the dialog\'s slot when it does not fit', rect(100, 100, 800, 500), rect(0, 600, 1000, 40),
      { top: 304, start: 150, slot: { hidden: false, blockSize: 154 } }],
  ] as const)('places a popover %s', (_label, dialog, people, expected) => {
    const beside = { dialog, slot: rect(150, 300, 300, 0), people };
    expect(placePopover(geometry({ beside }))).toMatchObject(expected);
  });

  it.each([
    ['a popover wider than the visible area', { width: 1200, height: 100 }, 0, { maxInlineSize: 984, maxHeight: null }],
    ['a popover taller than the bounds', { width: 200, height: 900 }, 0, { maxInlineSize: null, maxHeight: 784 }],
    ['content that scrolls past the bounds', { width: 200, height: 100 }, 2000, { maxInlineSize: null, maxHeight: 784 }],
  ] as const)('limits the content of %s', (_label, size, scroll, expected) => {
    expect(contentLimits({ body, visible: rect(0, 0, 1000, 800), band: rect(0, 0, 1000, 800) }, size, scroll)).toEqual(expected);
  });
});

describe('small placements', () => {
  const viewport = { width: 800, height: 600 };
  const menu = { width: 120, height: 80 };
  it.each([
    ['below, centred', rect(100, 100, 40, 20), false, true, { top: 126, start: 60 }],
    ['below, measured from the right in right to left', rect(100, 100, 40, 20), true, true, { top: 126, start: 620 }],
    ['above when it would pass the bottom', rect(100, 540, 40, 20), false, true, { top: 454, start: 60 }],
    ['below past the bottom when flipping is off', rect(100, 540, 40, 20), false, false, { top: 566, start: 60 }],
    ['clamped to the left margin', rect(0, 100, 40, 20), false, true, { top: 126, start: 4 }],
  ] as const)('placeMenuBelow: %s', (_label, anchor, rtl, flip, expected) => {
    expect(placeMenuBelow(anchor, menu, viewport, rtl, flip)).toEqual(expected);
  });

  it.each([
    ['after the anchor', rect(100, 100, 40, 20), false, { top: 70, start: 146 }],
    ['before it in right to left, clamped', rect(100, 100, 40, 20), true, { top: 70, start: 676 }],
    ['clamped to the top margin', rect(600, 0, 40, 20), false, { top: 4, start: 646 }],
  ] as const)('placeMenuBeside: %s', (_label, anchor, rtl, expected) => {
    expect(placeMenuBeside(anchor, menu, viewport, rtl)).toEqual(expected);
  });

  const side = rect(300, 100, 200, 300);
  it.each([
    ['to the right', side, { width: 200, height: 100 }, false, { top: 200, start: 508 }],
    ['to the left, measured from the right', side, { width: 200, height: 100 }, true, { top: 200, start: 708 }],
    ['nowhere past the left edge', rect(50, 100, 200, 300), { width: 200, height: 100 }, true, null],
    ['nowhere beside a side without width', rect(300, 100, 0, 300), { width: 200, height: 100 }, false, null],
    ['nowhere when taller than the window', side, { width: 200, height: 790 }, false, null],
  ] as const)('placeBeside: %s', (_label, sideRect, floating, left, expected) => {
    const viewportSize = { width: 1000, height: 800 };
    expect(placeBesideRects({ floating, centre: sideRect, side: sideRect, viewport: viewportSize, parent: rect(0, 0, 1000, 800), left }))
      .toEqual(expected);
  });
});

function stubRect(el: Element, r: { left: number; top: number; width: number; height: number }) {
  Object.defineProperty(el, 'getBoundingClientRect', {
    configurable: true,
    value: () => ({ ...r, x: r.left, y: r.top, right: r.left + r.width, bottom: r.top + r.height }),
  });
}

describe('positionPopovers', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  function page(anchorTop: number, popover: { width: number; height: number }) {
    document.body.innerHTML = `
      <div id="root"><div class="app">
        <button id="more" aria-haspopup="menu">more</button>
        <div class="popover" data-anchor="more" data-align="end" style="left: 3px"><div class="menu"></div></div>
      </div></div>`;
    stubRect(document.querySelector('.app') as Element, { left: 0, top: 0, width: 1000, height: 700 });
    stubRect(document.getElementById('more') as Element, { left: 500, top: anchorTop, width: 40, height: 20 });
    const pop = document.querySelector<HTMLElement>('.popover') as HTMLElement;
    stubRect(pop, { left: 0, top: 0, ...popover });
    return pop;
  }

  it('opens above near the bottom, marks the side and the anchor, and writes through the hook', () => {
    const pop = page(600, { width: 200, height: 150 });
    positionPopovers();
    expect([pop.style.top, pop.style.getPropertyValue('inset-inline-start'), pop.style.left, pop.dataset.side])
      .toEqual(['444px', '340px', '', 'top']);
    expect(document.getElementById('more')?.getAttribute('aria-expanded')).toBe('true');
  });

  it('limits a popover wider than the visible area to that width minus the margins', () => {
    const pop = page(100, { width: 1400, height: 150 });
    positionPopovers();
    const content = pop.firstElementChild as HTMLElement;
    // The window is 1024 wide; the app's 1000 px bound the visible area.
    expect([content.style.maxInlineSize, pop.dataset.side]).toEqual(['984px', undefined]);
  });

  it('places at a remembered point instead of the anchor, start-aligned', () => {
    const pop = page(100, { width: 200, height: 150 });
    setAnchorPoint(pop, { x: 120, y: 300 });
    positionPopovers();
    expect([pop.style.top, pop.style.getPropertyValue('inset-inline-start')]).toEqual(['306px', '120px']);
  });

  it('mirrors for a right-to-left body and measures from its offset parent\'s start edge', () => {
    const pop = page(100, { width: 200, height: 150 });
    const app = document.querySelector<HTMLElement>('.app') as HTMLElement;
    app.style.direction = 'rtl';
    const parent = document.createElement('div');
    app.append(parent);
    stubRect(parent, { left: 100, top: 50, width: 700, height: 400 });
    Object.defineProperty(pop, 'offsetParent', { configurable: true, value: parent });
    positionPopovers();
    // From the app's right edge the popover starts 300 px in, the parent 200 px in.
    expect([pop.style.top, pop.style.getPropertyValue('inset-inline-start')]).toEqual(['76px', '100px']);
  });

  it('answers null beside an element too close to the window edge', () => {
    const pop = page(100, { width: 200, height: 150 });
    const edge = document.getElementById('more') as HTMLElement;
    stubRect(edge, { left: 1010, top: 100, width: 10, height: 20 });
    expect(placeBeside(pop, edge, edge, false)).toBeNull();
  });
});
