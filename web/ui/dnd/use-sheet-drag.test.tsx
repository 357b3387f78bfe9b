// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installPointerEvent } from '../interaction/pointer-event.test-support';
import type { DismissReason } from '../overlay/overlay-stack';
import { useSheetDrag } from './use-sheet-drag';

installPointerEvent();
afterEach(cleanup);

function Sheet({ onDismiss, clock, disabled }: {
  readonly onDismiss: (r: DismissReason) => void;
  readonly clock: { t: number };
  readonly disabled?: boolean;
}) {
  const sheetRef = useRef<HTMLDivElement>(null);
  const { handleProps, dragging } = useSheetDrag({ sheetRef, onDismiss, disabled, now: () => clock.t });
  return (
    <div ref={sheetRef} data-testid="sheet" data-dragging={dragging}>
      <header data-testid="header" {...handleProps}><button data-testid="close">x</button></header>
    </div>
  );
}

function mount(disabled = false) {
  const onDismiss = vi.fn();
  const clock = { t: 0 };
  const view = render(<Sheet onDismiss={onDismiss} clock={clock} disabled={disabled} />);
  const sheet = view.getByTestId('sheet');
  sheet.getBoundingClientRect = () => ({ height: 400 }) as DOMRect;
  /** Presses at y 0 and moves down through `ys`, one every `stepMs`. */
  const pull = (ys: readonly number[], stepMs: number, on = view.getByTestId('header')) => {
    fireEvent.pointerDown(on, { button: 0, pointerId: 1, clientY: 0 });
    for (const y of ys) {
      clock.t += stepMs;
      fireEvent.pointerMove(on, { pointerId: 1, clientY: y });
    }
  };
  return { onDismiss, sheet, pull, header: view.getByTestId('header'), close: view.getByTestId('close') };
}

describe('useSheetDrag', () => {
  // 25% of a 400 px sheet is 100 px; a fling is over 0.5 px per ms.
  it.each([
    ['30% of its height, slowly', [40, 80, 120], 200, true],
    ['10% of its height, slowly', [20, 30, 40], 200, false],
    ['10% of its height, flung', [10, 40], 10, true],
    ['down then back above the start', [60, -20], 200, false],
  ])('dismisses a sheet dragged %s: %s', (_label, ys, stepMs, dismissed) => {
    const h = mount();
    h.pull(ys, stepMs);
    expect(h.sheet.style.transform).toBe(`translateY(${Math.max(0, ys.at(-1) ?? 0)}px)`);
    fireEvent.pointerUp(h.header, { pointerId: 1 });
    expect(h.sheet.style.transform).toBe('');
    expect(h.onDismiss.mock.calls).toEqual(dismissed ? [['swipe']] : []);
  });

  it.each([
    ['a press on a control inside the header', false, 'close'],
    ['a disabled sheet', true, 'header'],
  ] as const)('does not drag on %s', (_label, disabled, on) => {
    const h = mount(disabled);
    h.pull([200], 200, h[on]);
    expect(h.sheet.style.transform).toBe('');
    fireEvent.pointerUp(h[on], { pointerId: 1 });
    expect(h.onDismiss).not.toHaveBeenCalled();
  });

  it('springs back on cancel', () => {
    const h = mount();
    h.pull([300], 10);
    fireEvent.pointerCancel(h.header, { pointerId: 1 });
    expect(h.sheet.style.transform).toBe('');
    expect(h.onDismiss).not.toHaveBeenCalled();
  });
});
