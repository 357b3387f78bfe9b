// @vitest-environment jsdom
import { cleanup, render, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { DirectionContext, useDirection } from './direction';
import { createOverlayStack, type DismissReason } from './overlay-stack';
import { useDismiss, type DismissHookOptions } from './use-dismiss';

afterEach(cleanup);

function mount(over: Partial<DismissHookOptions>) {
  const stack = createOverlayStack(document);
  const reasons: DismissReason[] = [];
  const ref = { current: document.createElement('div') };
  const { result } = renderHook(() => useDismiss({
    kind: 'popover', open: true, ref, stack, onDismiss: (r) => reasons.push(r), ...over,
  }));
  return { stack, reasons, result };
}

describe('useDismiss', () => {
  it.each([
    ['an outside press when outside closing is off', { closeOnOutside: false }, 'outside', false],
    ['a select when asked to close on select', { closeOnSelect: true }, 'select', true],
    ['a scrim click on a busy dialog', { kind: 'dialog', busy: true }, 'scrim', false],
    ['anything while closed', { open: false }, 'escape', false],
  ] as const)('answers %s', (_label, over, reason, closes) => {
    const { result, reasons } = mount(over);
    expect(result.current.dismiss(reason)).toBe(closes);
    expect(reasons).toEqual(closes ? [reason] : []);
  });

  it('registers on the stack while open, with the kind\'s modality', () => {
    const { stack } = mount({ kind: 'sheet' });
    expect(stack.entries().map((e) => [e.kind, e.modal])).toEqual([['sheet', true]]);
    expect(stack.closeTop('outside')).toBe(true);
    expect(stack.entries()).toHaveLength(1);
  });
});

describe('useDirection', () => {
  function Show() {
    return <span id="dir">{useDirection()}</span>;
  }

  it('follows the document without a provider and the provider inside one', () => {
    document.documentElement.setAttribute('dir', 'rtl');
    const { container, unmount } = render(<><Show /><DirectionContext.Provider value="ltr"><Show /></DirectionContext.Provider></>);
    expect([...container.querySelectorAll('#dir')].map((e) => e.textContent)).toEqual(['rtl', 'ltr']);
    unmount();
    document.documentElement.removeAttribute('dir');
  });
});
