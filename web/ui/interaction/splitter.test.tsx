// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react';
import { createRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DirectionContext } from '../overlay/direction';
import { mergeRefs } from './merge-refs';
import { installPointerEvent } from './pointer-event.test-support';
import { splitterKeyValue, useSplitter, type SplitterOptions } from './splitter';

installPointerEvent();
afterEach(cleanup);

const panel: SplitterOptions = { value: 440, min: 360, max: 640, defaultValue: 440, grows: 'inline-start', step: 16 };

describe('splitterKeyValue', () => {
  // The sign flips with the growth side and again with the direction.
  it.each([
    ['ArrowLeft grows a start-growing panel in ltr', 'ArrowLeft', false, {}, 'ltr', 456],
    ['ArrowLeft shrinks it in rtl', 'ArrowLeft', false, {}, 'rtl', 424],
    ['Shift takes four steps', 'ArrowRight', true, { grows: 'inline-end' }, 'ltr', 504],
    ['the maximum holds', 'ArrowRight', false, { grows: 'inline-end', value: 640 }, 'ltr', 640],
    ['the minimum holds', 'ArrowRight', true, { value: 380 }, 'ltr', 360],
    ['Home returns to the default', 'Home', false, { value: 600 }, 'ltr', 440],
    ['other keys are not the splitter\'s', 'ArrowUp', false, {}, 'ltr', null],
  ] as const)('%s', (_label, key, shiftKey, over, dir, expected) => {
    expect(splitterKeyValue({ key, shiftKey }, { ...panel, ...over }, dir)).toBe(expected);
  });
});

function Separator(options: SplitterOptions) {
  const { props, dragging } = useSplitter(options);
  return <div role="separator" tabIndex={0} data-testid="sep" data-dragging={dragging} {...props} />;
}

function mount(over: Partial<SplitterOptions> = {}, dir: 'ltr' | 'rtl' = 'ltr') {
  const onChange = vi.fn();
  const onCommit = vi.fn();
  const view = render(
    <DirectionContext.Provider value={dir}>
      <Separator {...panel} onChange={onChange} onCommit={onCommit} {...over} />
    </DirectionContext.Provider>,
  );
  return { onChange, onCommit, sep: view.getByTestId('sep') };
}

describe('useSplitter', () => {
  it('ignores ArrowRight at the maximum when it grows toward the inline end, yet prevents it', () => {
    const { onChange, onCommit, sep } = mount({ grows: 'inline-end', value: 640 });
    expect(fireEvent.keyDown(sep, { key: 'ArrowRight' })).toBe(false);
    expect(onChange).not.toHaveBeenCalled();
    expect(onCommit).not.toHaveBeenCalled();
    expect(sep.getAttribute('aria-valuenow')).toBe('640');
  });

  it('changes and commits on a key, and leaves keys alone when disabled', () => {
    const { onChange, onCommit, sep } = mount();
    fireEvent.keyDown(sep, { key: 'ArrowLeft' });
    expect([onChange.mock.calls, onCommit.mock.calls]).toEqual([[[456]], [[456]]]);
    cleanup();
    const off = mount({ disabled: true });
    expect(fireEvent.keyDown(off.sep, { key: 'ArrowLeft' })).toBe(true);
  });

  it('commits the default on double-click even when unchanged', () => {
    const { onChange, onCommit, sep } = mount();
    fireEvent.doubleClick(sep);
    expect(onChange).not.toHaveBeenCalled();
    expect(onCommit).toHaveBeenCalledWith(440);
  });

  it('follows a drag, mirrored in rtl, and commits the last value on release', () => {
    const { onChange, onCommit, sep } = mount({}, 'rtl');
    fireEvent.pointerDown(sep, { button: 0, pointerId: 1, clientX: 500 });
    expect(sep.dataset.dragging).toBe('true');
    fireEvent.pointerMove(sep, { pointerId: 1, clientX: 530 });
    fireEvent.pointerMove(sep, { pointerId: 1, clientX: 900 });
    fireEvent.pointerMove(sep, { pointerId: 1, clientX: 950 });
    fireEvent.pointerUp(sep, { pointerId: 1, clientX: 950 });
    expect(onChange.mock.calls).toEqual([[470], [640]]);
    expect(onCommit).toHaveBeenCalledWith(640);
    expect(sep.dataset.dragging).toBe('false');
  });

  it('restores the starting value when the drag is cancelled', () => {
    const { onChange, onCommit, sep } = mount();
    fireEvent.pointerDown(sep, { button: 0, pointerId: 1, clientX: 500 });
    fireEvent.pointerMove(sep, { pointerId: 1, clientX: 480 });
    fireEvent.pointerCancel(sep, { pointerId: 1 });
    expect(onChange.mock.calls).toEqual([[460], [440]]);
    expect(onCommit).not.toHaveBeenCalled();
  });
});

describe('mergeRefs', () => {
  it('sets object and callback refs alike', () => {
    const object = createRef<HTMLDivElement>();
    const callback = vi.fn();
    render(<div ref={mergeRefs(object, callback, undefined)} id="x" />);
    expect(object.current?.id).toBe('x');
    expect(callback).toHaveBeenCalledWith(object.current);
  });
});
