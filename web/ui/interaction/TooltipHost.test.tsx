// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { K } from '../../core/k';
import { renderKit } from '../kit/kit-test-support';
import { createOverlayStack } from '../overlay/overlay-stack';
import { InfoTip } from './Tooltip';
import { TooltipHost } from './TooltipHost';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function setUp() {
  const stack = createOverlayStack(document);
  renderKit(
    <>
      <button aria-label="Add" data-tip="Add" data-kbd="Mod+N">+</button>
      <button data-tip="Delete the list" aria-describedby="hint">Delete</button>
      <span id="hint">hint</span>
      <TooltipHost stack={stack} />
    </>,
  );
  const [add, del] = screen.getAllByRole('button');
  return { stack, add: add as HTMLElement, del: del as HTMLElement };
}

describe('TooltipHost', () => {
  it('shows a bubble after hovering and adds it to the control description', () => {
    const { del, stack } = setUp();
    fireEvent.mouseOver(del);
    expect(screen.queryByRole('tooltip')).toBeNull();
    act(() => vi.advanceTimersByTime(K.tooltipDelayMs));
    const bubble = screen.getByRole('tooltip');
    expect(bubble.textContent).toBe('Delete the list');
    expect(del.getAttribute('aria-describedby')).toBe(`hint ${bubble.id}`);
    expect(stack.top()?.kind).toBe('tooltip');
    expect(bubble.style.position).toBe('fixed');
    fireEvent.mouseOver(document.getElementById('hint') as HTMLElement);
    act(() => vi.advanceTimersByTime(K.tooltipHideMs));
    expect(screen.queryByRole('tooltip')).toBeNull();
    expect(del.getAttribute('aria-describedby')).toBe('hint');
  });

  it('hides an echo from assistive technology and does not describe the control with it', () => {
    const { add } = setUp();
    fireEvent.keyDown(document, { key: 'Tab' });
    act(() => add.focus());
    const bubble = document.querySelector('.tooltip') as HTMLElement;
    expect(bubble.getAttribute('aria-hidden')).toBe('true');
    expect(bubble.querySelector('kbd')?.textContent).toBe('Ctrl');
    expect(add.hasAttribute('aria-describedby')).toBe(false);
  });

  it('closes only the tip on Escape', () => {
    const { del } = setUp();
    const outer = vi.fn();
    fireEvent.keyDown(document, { key: 'Tab' });
    act(() => del.focus());
    document.addEventListener('keydown', outer);
    try {
      fireEvent.keyDown(del, { key: 'Escape' });
      expect(document.querySelector('.tooltip')).toBeNull();
      expect(outer).not.toHaveBeenCalled();
      fireEvent.keyDown(del, { key: 'Escape' });
      expect(outer).toHaveBeenCalledOnce();
    } finally {
      document.removeEventListener('keydown', outer);
    }
  });
});

describe('InfoTip', () => {
  it('toggles its bubble on click and closes it on Escape and on an outside press', () => {
    const onOpenChange = vi.fn();
    renderKit(<><InfoTip name="common.close" text="More about it" onOpenChange={onOpenChange} /><p>outside</p></>);
    const button = screen.getByRole('button', { name: 'Close' });
    fireEvent.click(button);
    expect(screen.getByRole('status').textContent).toBe('More about it');
    expect(button.getAttribute('aria-expanded')).toBe('true');
    fireEvent.keyDown(button, { key: 'Escape' });
    expect(screen.queryByRole('status')).toBeNull();
    fireEvent.click(button);
    fireEvent.pointerDown(screen.getByText('outside'));
    expect(onOpenChange.mock.calls.map((c) => c[1])).toEqual(['trigger', 'escape', 'trigger', 'outside']);
  });
});
