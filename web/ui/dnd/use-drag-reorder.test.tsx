// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installPointerEvent } from '../interaction/pointer-event.test-support';
import type { DndMessage, DragLayout } from './dnd-core';
import { useDragReorder, type DragReorderOptions } from './use-drag-reorder';

installPointerEvent();
// jsdom has no DragEvent either; the pointer position is what matters here.
if (typeof globalThis.DragEvent === 'undefined') {
  globalThis.DragEvent = class extends MouseEvent {} as unknown as typeof DragEvent;
}

// a with sub-task a1, then b and c.
const outline: DragLayout = { kind: 'tree', rows: [{ id: 'a', depth: 0 }, { id: 'a1', depth: 1 }, { id: 'b', depth: 0 }, { id: 'c', depth: 0 }] };

type Harness = Partial<DragReorderOptions> & { readonly ids?: readonly string[]; readonly name?: string };

function List({ ids = ['a', 'a1', 'b', 'c'], name = 'l', ...over }: Harness) {
  const dnd = useDragReorder({ layout: outline, onDrop: () => undefined, titleOf: (id) => id.toUpperCase(), ...over });
  return (
    <ul data-indicator={dnd.indicator ? `${dnd.indicator.target}:${dnd.indicator.kind}` : ''} data-testid={name}>
      {ids.map((id) => (
        <li key={id} data-testid={`${name}-row-${id}`} {...dnd.targetProps(id)}>
          <button data-testid={`${name}-grip-${id}`} {...dnd.gripProps(id)}>{id}</button>
        </li>
      ))}
    </ul>
  );
}

function mount(over: Harness = {}) {
  const onDrop = vi.fn();
  const said: DndMessage[] = [];
  const view = render(<List onDrop={onDrop} announce={(m) => said.push(m)} {...over} />);
  const el = (id: string) => view.getByTestId(id);
  const keys = (id: string, ...list: string[]) => {
    for (const key of list) fireEvent.keyDown(el(`l-grip-${id}`), { key });
  };
  return { onDrop, said, el, keys, view, indicator: () => el('l').dataset.indicator };
}

/** Gives a row a 30 px box so pointer offsets pick a third of it. */
function box(row: HTMLElement, top: number) {
  row.getBoundingClientRect = () => ({ top, bottom: top + 30, height: 30, left: 0, right: 100, width: 100, x: 0, y: top, toJSON: () => ({}) });
}

const transfer = () => ({ effectAllowed: '', dropEffect: '', setData: vi.fn(), setDragImage: vi.fn() });

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('keyboard drag', () => {
  it('lifts, moves past the subtree, drops and speaks each step', () => {
    const { onDrop, said, keys, el, indicator } = mount();
    keys('b', ' ');
    expect(el('l-grip-b').getAttribute('aria-pressed')).toBe('true');
    keys('b', 'ArrowDown');
    expect(indicator()).toBe('c:after');
    keys('b', 'Enter');
    expect(onDrop).toHaveBeenCalledWith({ source: 'b', target: 'c', position: 'after', depth: 0, copy: false, driver: 'keyboard' });
    expect(said).toEqual([
      { key: 'dnd.lifted', params: { title: { u: 'B' } } },
      { key: 'dnd.position', params: { n: 3, total: 3 } },
      { key: 'dnd.dropped', params: { title: { u: 'B' }, n: 3, total: 3 } },
    ]);
  });

  it('clears the candidate back at the start, and Space then cancels', () => {
    const { onDrop, said, keys, indicator } = mount();
    keys('b', ' ', 'ArrowDown', 'ArrowUp');
    expect(indicator()).toBe('');
    keys('b', ' ');
    expect(onDrop).not.toHaveBeenCalled();
    expect(said.at(-1)).toEqual({ key: 'dnd.cancelled', params: { title: { u: 'B' } } });
  });

  it('nests under the row above with the next arrow and names the parent', () => {
    const { said, keys, indicator } = mount();
    keys('c', ' ', 'ArrowRight');
    expect(indicator()).toBe('b:into');
    expect(said.at(-1)).toEqual({ key: 'dnd.positionInto', params: { n: 1, total: 1, parent: { u: 'B' } } });
  });

  it('speaks the view\'s refusal and keeps the place when every slot is refused', () => {
    const reason = { key: 'dnd.invalidViewOnly' };
    const { said, keys, indicator } = mount({ canDrop: () => reason });
    keys('b', ' ', 'ArrowDown');
    expect(indicator()).toBe('');
    expect(said.at(-1)).toEqual({ key: 'dnd.cantDrop', params: { reason } });
  });

  it('refuses to lift an item the view will not drag, saying why', () => {
    const reason = { key: 'ws.sortedNoDrag' };
    const { said, keys, el } = mount({ canDrag: () => reason });
    keys('b', ' ');
    expect(el('l-grip-b').getAttribute('aria-pressed')).toBe('false');
    expect(el('l-grip-b').getAttribute('draggable')).toBe('false');
    expect(said).toEqual([reason]);
  });

  it.each([
    ['Escape', (h: ReturnType<typeof mount>) => h.keys('b', 'Escape')],
    ['a blur of the grip', (h: ReturnType<typeof mount>) => fireEvent.blur(h.el('l-grip-b'))],
    ['the window losing focus', () => act(() => {
      window.dispatchEvent(new Event('blur'));
    })],
    ['the page being hidden', () => act(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      Reflect.deleteProperty(document, 'visibilityState');
    })],
    ['the view turning dragging off', (h: ReturnType<typeof mount>) => h.view.rerender(
      <List onDrop={h.onDrop} announce={(m) => h.said.push(m)} disabled />,
    )],
  ])('cancels a keyboard drag on %s', (_label, end) => {
    const h = mount();
    h.keys('b', ' ', 'ArrowDown');
    end(h);
    expect(h.el('l-grip-b').getAttribute('aria-pressed')).toBe('false');
    h.keys('b', 'ArrowDown');
    expect(h.indicator()).toBe('');
    expect(h.onDrop).not.toHaveBeenCalled();
  });

  it('cancels a drag lifted in another engine of the same document', () => {
    const first = vi.fn();
    render(<><List name="one" onDrop={first} /><List name="two" /></>);
    const grip = (n: string) => document.querySelector(`[data-testid="${n}-grip-b"]`) as HTMLElement;
    fireEvent.keyDown(grip('one'), { key: ' ' });
    fireEvent.keyDown(grip('two'), { key: ' ' });
    expect(grip('one').getAttribute('aria-pressed')).toBe('false');
    expect(grip('two').getAttribute('aria-pressed')).toBe('true');
  });

  it('returns to idle on unmount without calling any handler', () => {
    const h = mount();
    h.keys('b', ' ', 'ArrowDown');
    h.view.unmount();
    expect(h.onDrop).not.toHaveBeenCalled();
    expect(h.said).toHaveLength(2);
  });
});

describe('pointer drag', () => {
  function drag(h: ReturnType<typeof mount>, source: string, target: string, offset: number) {
    const row = h.el(`l-row-${target}`);
    box(row, 100);
    const dataTransfer = transfer();
    fireEvent.dragStart(h.el(`l-grip-${source}`), { dataTransfer });
    act(() => {
      vi.runOnlyPendingTimers();
    });
    fireEvent.dragOver(row, { dataTransfer, clientY: 100 + offset });
    return { row, dataTransfer };
  }

  it('offers a sub-task over the middle third and copies on the toolkit\'s copy action (Ctrl held)', () => {
    const h = mount();
    const { row, dataTransfer } = drag(h, 'c', 'b', 15);
    expect(dataTransfer.setData).toHaveBeenCalledWith('application/x-nivora-item', 'c');
    expect(dataTransfer.effectAllowed).toBe('copyMove');
    expect(dataTransfer.dropEffect).toBe('move');
    expect(h.indicator()).toBe('b:into');
    dataTransfer.effectAllowed = 'copy';
    fireEvent.drop(row, { dataTransfer, ctrlKey: false });
    expect(h.onDrop).toHaveBeenCalledWith({ source: 'c', target: 'b', position: 'into', depth: 1, copy: true, driver: 'pointer' });
  });

  // An image held where it was grabbed covers the rows under the pointer and the insertion line between them.
  it.each([
    ['the grip itself', {}, 'l-grip-c'],
    ['the image the caller names', { dragImageOf: (_id: string, grip: HTMLElement) => grip.closest('li') }, 'l-row-c'],
  ])('carries %s below the pointer, clear of the insertion line', (_label, over, imageId) => {
    const h = mount(over);
    box(h.el(imageId), 200);
    const dataTransfer = transfer();
    fireEvent.dragStart(h.el('l-grip-c'), { dataTransfer, clientX: 40, clientY: 215 });
    expect(dataTransfer.setDragImage).toHaveBeenCalledTimes(1);
    const [image, x, y] = dataTransfer.setDragImage.mock.calls[0] as [Element, number, number];
    expect(image).toBe(h.el(imageId));
    expect(x).toBe(40);
    expect(y).toBeLessThan(0);
  });

  it('marks a drop into the item\'s own sub-task invalid, and dropping there cancels', () => {
    const h = mount();
    const { row, dataTransfer } = drag(h, 'a', 'a1', 15);
    expect(h.indicator()).toBe('a1:invalid');
    expect(dataTransfer.dropEffect).toBe('none');
    fireEvent.drop(row, { dataTransfer });
    expect(h.onDrop).not.toHaveBeenCalled();
    expect(h.el('l-grip-a').getAttribute('aria-pressed')).toBe('false');
  });

  it('clears the candidate when the pointer leaves for another element, not when it leaves the window', () => {
    const h = mount();
    const { row } = drag(h, 'c', 'b', 5);
    fireEvent.dragLeave(row, { relatedTarget: null });
    expect(h.indicator()).toBe('b:before');
    fireEvent.dragLeave(row, { relatedTarget: row.firstElementChild });
    expect(h.indicator()).toBe('b:before');
    fireEvent.dragLeave(row, { relatedTarget: h.el('l-row-a') });
    expect(h.indicator()).toBe('');
  });

  it('cancels when the browser ends the drag without a drop', () => {
    const h = mount();
    drag(h, 'c', 'b', 5);
    fireEvent.dragEnd(h.el('l-grip-c'));
    expect(h.indicator()).toBe('');
    expect(h.onDrop).not.toHaveBeenCalled();
  });
});

describe('touch drag', () => {
  it('lifts on a long press of the grip and drops on the row under the finger', () => {
    const h = mount();
    const target = h.el('l-row-b');
    box(target, 100);
    const original = document.elementFromPoint;
    document.elementFromPoint = () => target;
    try {
      const grip = h.el('l-grip-c');
      fireEvent.pointerDown(grip, { pointerType: 'touch', pointerId: 3, clientX: 5, clientY: 5 });
      act(() => {
        vi.advanceTimersByTime(300);
      });
      expect(grip.getAttribute('aria-pressed')).toBe('true');
      fireEvent.pointerMove(grip, { pointerId: 3, clientX: 5, clientY: 105 });
      fireEvent.pointerUp(grip, { pointerId: 3 });
    } finally {
      document.elementFromPoint = original;
    }
    expect(h.onDrop).toHaveBeenCalledWith({ source: 'c', target: 'b', position: 'before', depth: 0, copy: false, driver: 'touch' });
  });
});
