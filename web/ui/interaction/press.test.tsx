// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useLongPress, type LongPressOptions } from './long-press';
import { installPointerEvent } from './pointer-event.test-support';
import { useStepperRepeat, type StepperRepeatOptions } from './stepper-repeat';

installPointerEvent();

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function Row({ onClick, ...options }: LongPressOptions & { readonly onClick: () => void }) {
  const handlers = useLongPress(options);
  return (
    <>
      <div data-testid="row" onClick={onClick} {...handlers}>row</div>
      <button data-testid="other" onClick={onClick}>other</button>
    </>
  );
}

const touch = { pointerType: 'touch', pointerId: 7, clientX: 10, clientY: 10 };

function mountRow(over: Partial<LongPressOptions> = {}) {
  const onLongPress = vi.fn();
  const onClick = vi.fn();
  const view = render(<Row onLongPress={onLongPress} onClick={onClick} {...over} />);
  return { onLongPress, onClick, row: view.getByTestId('row'), other: view.getByTestId('other') };
}

describe('useLongPress', () => {
  it('fires after the delay and swallows the click of the release', () => {
    const { onLongPress, onClick, row } = mountRow();
    fireEvent.pointerDown(row, touch);
    vi.advanceTimersByTime(499);
    expect(onLongPress).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(onLongPress).toHaveBeenCalledWith(expect.objectContaining({ x: 10, y: 10, pointerId: 7 }));
    fireEvent.pointerUp(row, touch);
    fireEvent.click(row);
    expect(onClick).not.toHaveBeenCalled();
    fireEvent.click(row);
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  // Each of these ends the press before it counts.
  it.each([
    ['a move past the slop', (row: HTMLElement) => fireEvent.pointerMove(row, { ...touch, clientX: 15 })],
    ['a release', (row: HTMLElement) => fireEvent.pointerUp(row, touch)],
    ['a cancel', (row: HTMLElement) => fireEvent.pointerCancel(row, touch)],
  ])('does not fire after %s, and the click goes through', (_label, end) => {
    const { onLongPress, onClick, row } = mountRow();
    fireEvent.pointerDown(row, touch);
    end(row);
    vi.advanceTimersByTime(1000);
    fireEvent.click(row);
    expect(onLongPress).not.toHaveBeenCalled();
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  it('ignores a small wobble and mouse presses by default', () => {
    const { onLongPress, row } = mountRow();
    fireEvent.pointerDown(row, touch);
    fireEvent.pointerMove(row, { ...touch, clientX: 13, clientY: 12 });
    vi.advanceTimersByTime(500);
    fireEvent.pointerDown(row, { ...touch, pointerType: 'mouse' });
    vi.advanceTimersByTime(500);
    expect(onLongPress).toHaveBeenCalledTimes(1);
  });

  it('prevents the context menu while the press is held', () => {
    const { row } = mountRow();
    expect(fireEvent.contextMenu(row)).toBe(true);
    fireEvent.pointerDown(row, touch);
    expect(fireEvent.contextMenu(row)).toBe(false);
  });

  it.each([
    ['the next click elsewhere is swallowed once', () => undefined, 1],
    ['a new press ends the guard', (other: HTMLElement) => fireEvent.pointerDown(other, { pointerType: 'mouse' }), 2],
  ])('after a long press with release-outside guarding: %s', (_label, between, clicksHeard) => {
    const { onClick, row, other } = mountRow({ suppressReleaseOutside: true });
    fireEvent.pointerDown(row, touch);
    vi.advanceTimersByTime(500);
    fireEvent.pointerUp(other, touch);
    between(other);
    fireEvent.click(other);
    fireEvent.click(other);
    expect(onClick).toHaveBeenCalledTimes(clicksHeard);
  });
});

function Stepper(options: StepperRepeatOptions) {
  const handlers = useStepperRepeat(options);
  return <button data-testid="step" {...handlers}>+</button>;
}

describe('useStepperRepeat', () => {
  it('steps at once, then repeats after the delay until release', () => {
    const onStep = vi.fn();
    const { getByTestId } = render(<Stepper onStep={onStep} delayMs={400} intervalMs={80} />);
    fireEvent.pointerDown(getByTestId('step'), { button: 0 });
    expect(onStep).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(400 + 80 * 3);
    expect(onStep).toHaveBeenCalledTimes(4);
    fireEvent.pointerUp(getByTestId('step'));
    vi.advanceTimersByTime(1000);
    expect(onStep).toHaveBeenCalledTimes(4);
  });

  it('stops repeating once disabled, and ignores other buttons', () => {
    const onStep = vi.fn();
    const { getByTestId, rerender } = render(<Stepper onStep={onStep} delayMs={400} intervalMs={80} />);
    fireEvent.pointerDown(getByTestId('step'), { button: 2 });
    expect(onStep).not.toHaveBeenCalled();
    fireEvent.pointerDown(getByTestId('step'), { button: 0 });
    vi.advanceTimersByTime(480);
    rerender(<Stepper onStep={onStep} delayMs={400} intervalMs={80} disabled />);
    vi.advanceTimersByTime(1000);
    expect(onStep).toHaveBeenCalledTimes(2);
  });
});
