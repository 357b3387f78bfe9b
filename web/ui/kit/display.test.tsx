// @vitest-environment jsdom
import { act, cleanup, fireEvent, renderHook, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Avatar, initialsOf } from './Avatar';
import { Badge, CountBadge, PriorityBadge, countText } from './badges';
import { BarChart } from './BarChart';
import { chartTicks, chartTop } from './chart-scale';
import { useDelayedBusy } from './delayed-busy';
import { renderKit } from './kit-test-support';
import { ProgressBar } from './ProgressBar';
import { skeletonWidths } from './Skeleton';
import { EmptyState } from './structure';

afterEach(cleanup);

describe('pure helpers', () => {
  it.each([
    [100, '99+'],
    [99, '99'],
    [0, '0'],
  ])('shows a count of %i as %s', (n, text) => {
    expect(countText(n, String)).toBe(text);
  });

  // The top is the largest of max and every (stacked) value, never below 1.
  it.each([
    ['0, 3, 7 with max 5', [{ label: 'a', v: 0 }, { label: 'b', v: 3 }, { label: 'c', v: 7 }], 5, [0, 4, 7]],
    ['zeros', [{ label: 'a', v: 0 }, { label: 'b', v: 0 }], undefined, [0, 1, 1]],
    ['stacked parts', [{ label: 'a', parts: [2, 3] }], 4, [0, 3, 5]],
  ])('ticks a chart of %s', (_label, values, max, ticks) => {
    expect(chartTicks(chartTop(values, max))).toEqual(ticks);
  });

  it.each([
    ['Ada Lovelace', 'AL'],
    ['  mona  ', 'M'],
    ['علي حسن', 'عح'],
    ['', ''],
  ])('takes the initials of %j', (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });

  it('cycles the skeleton line widths by row', () => {
    expect([skeletonWidths(0), skeletonWidths(6)]).toEqual([[62, 28], [62, 28]]);
  });
});

describe('useDelayedBusy', () => {
  // 300 ms delay, then at least 500 ms shown.
  it.each([
    ['busy for 250 ms never shows', 250, [false, false]],
    ['busy for 350 ms shows for 500 ms', 350, [true, true]],
  ])('%s', (_label, busyMs, seen) => {
    vi.useFakeTimers();
    try {
      const { result, rerender } = renderHook(({ busy }) => useDelayedBusy(busy), { initialProps: { busy: true } });
      act(() => vi.advanceTimersByTime(busyMs));
      rerender({ busy: false });
      const atEnd = result.current;
      act(() => vi.advanceTimersByTime(300 + 500 - busyMs - 1));
      expect([atEnd, result.current]).toEqual(seen);
      act(() => vi.advanceTimersByTime(2));
      expect(result.current).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it('shows at once with the immediate timing', () => {
    const { result } = renderHook(() => useDelayedBusy(true, 'immediate'));
    expect(result.current).toBe(true);
  });
});

describe('display widgets', () => {
  it('keeps the initials of a person whose photo fails and does not retry', () => {
    renderKit(<Avatar person={{ name: 'Ada Lovelace', slot: 'blue', photo: 'https://x.invalid/a.png' }} />);
    const img = document.querySelector('.avatar img') as HTMLImageElement;
    fireEvent.error(img);
    expect(document.querySelector('.avatar img')).toBeNull();
    expect(document.querySelector('.avatar')?.textContent).toBe('AL');
  });

  it('isolates a badge text and names its remove button', () => {
    const onRemove = vi.fn();
    renderKit(<Badge tone="accent" remove="Remove tag" onRemove={onRemove}>work</Badge>);
    fireEvent.click(screen.getByRole('button', { name: 'Remove tag' }));
    expect(onRemove).toHaveBeenCalledOnce();
  });

  it.each([
    ['a count above 99 for screen readers', <CountBadge n={120} sr="120 tasks" />, '99+120 tasks'],
    ['a priority slot in a row', <PriorityBadge q="none" row />, ''],
  ])('renders %s', (_label, ui, text) => {
    const { container } = renderKit(ui);
    expect(container.textContent).toBe(text);
  });

  it('reports progress from 0 to 100 and leaves an indeterminate bar without a value', () => {
    renderKit(<><ProgressBar v={1.4} label="Done" /><ProgressBar tone="indeterminate" label="Loading" /></>);
    const [done, loading] = screen.getAllByRole('progressbar');
    expect([done?.getAttribute('aria-valuenow'), loading?.hasAttribute('aria-valuenow')]).toEqual(['100', false]);
  });

  it('makes an error empty state an alert', () => {
    renderKit(<EmptyState variant="error" title="Could not load" />);
    expect(screen.getByRole('alert').textContent).toContain('Could not load');
  });

  it('walks the bars by keys, announcing each, and activates the focused one', () => {
    const onActivate = vi.fn();
    renderKit(<BarChart label="Done per day" values={[{ label: 'Mon', v: 1, tick: 'M' }, { label: 'Tue', v: 4, today: true }]} onActivate={onActivate} />);
    const chart = screen.getByRole('img', { name: 'Done per day' });
    expect([...chart.querySelectorAll('rect title')].map((t) => t.textContent)).toEqual(['Mon: 1', 'Tue: 4']);
    fireEvent.keyDown(chart, { key: 'ArrowRight' });
    fireEvent.keyDown(chart, { key: 'Enter' });
    expect(onActivate).toHaveBeenCalledWith(1);
    expect(document.querySelectorAll('table.sr-only tbody tr')).toHaveLength(2);
  });
});
