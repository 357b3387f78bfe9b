// @vitest-environment jsdom
import { act, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useVirtualRows, type VirtualWindow } from './use-virtual-rows';
import { WindowedRows } from './WindowedRows';

const ROW = 52;
const VIEW = 520;

// jsdom has no layout: the scroller is 520 px tall and a row's height comes
// from the `heights` table (or a per-density height for plain rows).
let heights: Record<number, number> = {};
const densityHeight: Record<string, number> = { comfortable: 40, compact: 30 };

beforeEach(() => {
  heights = {};
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return this.dataset.scroller ? VIEW : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const index = Number(this.dataset.row);
    const density = document.documentElement.dataset.density ?? '';
    const height = this.dataset.row === undefined ? 0 : heights[index] ?? densityHeight[density] ?? ROW;
    return { top: 0, bottom: height, height, left: 0, right: 0, width: 0, x: 0, y: 0, toJSON: () => ({}) };
  });
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  delete document.documentElement.dataset.density;
});

function setup(count: number, kind = 'task') {
  const frames: (() => void)[] = [];
  const handle: { win?: VirtualWindow; renders: number } = { renders: 0 };
  const kindOf = () => kind;
  const requestFrame = (callback: () => void) => {
    frames.push(callback);
    return () => frames.splice(frames.indexOf(callback), 1);
  };
  function List() {
    const scrollRef = useRef<HTMLDivElement>(null);
    const win = useVirtualRows(count, { kindOf, scrollRef, requestFrame });
    handle.win = win;
    handle.renders += 1;
    return (
      <div ref={scrollRef} data-scroller="1">
        <WindowedRows segments={win.segments} spacers={win.spacers} row={(i) => <div key={i} data-row={i} ref={(el) => win.measure(i, el)} />} />
      </div>
    );
  }
  const { container } = render(<List />);
  const scroller = container.firstElementChild as HTMLElement;
  const rendered = () => [...container.querySelectorAll('[data-row]')].map((el) => Number((el as HTMLElement).dataset.row));
  const scrollTo = (top: number) => {
    scroller.scrollTop = top;
    scroller.dispatchEvent(new Event('scroll'));
  };
  const flush = () => act(() => frames.splice(0).forEach((f) => f()));
  const win = () => {
    if (!handle.win) throw new Error('the list has not rendered');
    return handle.win;
  };
  return { win, handle, scroller, rendered, scrollTo, flush };
}

const span = (rows: number[]) => [rows[0], rows[rows.length - 1], rows.length];

describe('useVirtualRows', () => {
  // The threshold is the count rendered whole; one more row turns windowing on.
  it.each([
    ['renders 200 rows whole', 200, false, [0, 199, 200], []],
    ['windows 201 rows', 201, true, [0, 29, 30], [{ before: 1, px: 171 * ROW }]],
  ])('%s', (_label, count, windowed, rows, spacers) => {
    const { win, rendered } = setup(count);
    expect([win().windowed, span(rendered()), win().spacers]).toEqual([windowed, rows, spacers]);
  });

  it('follows scrolling once per frame and skips renders while the segments stay', () => {
    const { rendered, scrollTo, flush, handle } = setup(1000, 'activity');
    scrollTo(ROW * 500);
    expect(span(rendered())).toEqual([0, 29, 30]);
    flush();
    expect(span(rendered())).toEqual([480, 529, 50]);
    scrollTo(ROW * 500 + 10);
    flush();
    const renders = handle.renders;
    scrollTo(ROW * 500 + 20);
    flush();
    expect([handle.renders, span(rendered())]).toEqual([renders, [480, 530, 51]]);
  });

  // A row drawn before and after the window moves keeps its element, so a
  // focused row keeps the focus and no row is built twice.
  it('keeps a row mounted while the window moves past it', () => {
    const { scrollTo, flush, scroller, rendered } = setup(1000, 'activity');
    scrollTo(ROW * 500);
    flush();
    const before = scroller.querySelector('[data-row="510"]');
    scrollTo(ROW * 506);
    flush();
    expect(rendered()[0]).toBeGreaterThan(480);
    expect(scroller.querySelector('[data-row="510"]')).toBe(before);
  });

  // Only a row above the first visible one moves the content under the reader.
  it.each([
    ['above the viewport moves scrollTop by its growth', 485, ROW * 500 + 30],
    ['inside the viewport leaves scrollTop alone', 505, ROW * 500],
  ])('an activity row growing by 30 px %s', (_label, row, scrollTop) => {
    const { scrollTo, flush, win, scroller } = setup(1000, 'activity');
    scrollTo(ROW * 500);
    flush();
    heights[row] = ROW + 30;
    const element = scroller.querySelector(`[data-row="${row}"]`) as HTMLElement;
    act(() => win().measure(row, element));
    expect([scroller.scrollTop, win().heightOf(row)]).toEqual([scrollTop, ROW + 30]);
  });

  it('re-reads plain row heights for a new density and keeps the old ones', async () => {
    document.documentElement.dataset.density = 'comfortable';
    const { win } = setup(1000);
    expect(win().offsetOf(10)).toBe(400);
    await act(async () => {
      document.documentElement.dataset.density = 'compact';
    });
    expect(win().heightOf(0)).toBe(30);
    await act(async () => {
      document.documentElement.dataset.density = 'comfortable';
    });
    expect(win().heightOf(0)).toBe(40);
  });

  it('scrolls a row into view from either side and renders it at once', () => {
    const { win, scroller, rendered } = setup(1000, 'activity');
    act(() => win().scrollToIndex(700));
    expect([scroller.scrollTop, rendered()]).toEqual([701 * ROW - VIEW, expect.arrayContaining([700])]);
    act(() => win().scrollToIndex(10));
    expect([scroller.scrollTop, rendered()]).toEqual([10 * ROW, expect.arrayContaining([10])]);
  });

  it('re-measures a watched row that resizes and forgets learned heights when the scroller resizes', () => {
    const observers: { callback: ResizeObserverCallback; targets: Set<Element> }[] = [];
    vi.stubGlobal('ResizeObserver', function FakeResizeObserver(this: unknown, callback: ResizeObserverCallback) {
      const record = { callback, targets: new Set<Element>() };
      observers.push(record);
      return {
        observe: (target: Element) => record.targets.add(target),
        unobserve: (target: Element) => record.targets.delete(target),
        disconnect: () => record.targets.clear(),
      };
    });
    const report = (target: Element, height: number) => act(() => {
      const holder = observers.find((o) => o.targets.has(target));
      const entry = { target, contentRect: { width: 100, height } } as unknown as ResizeObserverEntry;
      holder?.callback([entry], {} as ResizeObserver);
    });
    const { win, scroller } = setup(1000, 'activity');
    const row = scroller.querySelector('[data-row="3"]') as HTMLElement;
    heights[3] = 90;
    report(row, 90);
    expect(win().heightOf(3)).toBe(90);
    report(scroller, VIEW);
    heights[3] = 70;
    report(scroller, VIEW + 100);
    // Cleared, then measured afresh as the rows render again.
    expect(win().heightOf(3)).toBe(70);
  });

  it('numbers rows for assistive technology only while windowed', () => {
    const whole = setup(3).win();
    const windowed = setup(300).win();
    expect([whole.ariaOf(1), whole.posinset(1), windowed.ariaOf(1)]).toEqual([undefined, 2, { 'aria-setsize': 300, 'aria-posinset': 2 }]);
  });
});
