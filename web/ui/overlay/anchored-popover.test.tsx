// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { useAnchoredPopover } from './anchored-popover';
import { createOverlayStack, type DismissReason } from './overlay-stack';

afterEach(cleanup);

type Closed = { id: string; reason: DismissReason }[];

function Pop({ id, anchorId, closed, stack }: { id: string; anchorId: string; closed: Closed; stack: ReturnType<typeof createOverlayStack> }) {
  const [open, setOpen] = useState(false);
  const { Layer, mounted } = useAnchoredPopover({
    open, anchorId, stack, popoverId: id,
    onDismiss: (reason) => {
      closed.push({ id, reason });
      setOpen(false);
    },
  });
  return (
    <>
      <button id={`open-${id}`} onClick={() => setOpen(true)}>open</button>
      {mounted ? <Layer><button id={`${id}-item`}>item</button></Layer> : null}
    </>
  );
}

function Page({ closed, anchors = true }: { closed: Closed; anchors?: boolean }) {
  const [stack] = useState(() => createOverlayStack(document));
  return (
    <div id="root">
      <div id="scroller">{anchors ? <button id="a1" aria-haspopup="true">a1</button> : null}</div>
      <button id="a2">a2</button>
      <p id="elsewhere" tabIndex={0}>elsewhere</p>
      <Pop id="p1" anchorId="a1" closed={closed} stack={stack} />
      <Pop id="p2" anchorId="a2" closed={closed} stack={stack} />
      <Pop id="p3" anchorId="ghost" closed={closed} stack={stack} />
    </div>
  );
}

const byId = (id: string) => document.getElementById(id);
const open = (id: string) => {
  byId(id === 'p3' ? 'a2' : id === 'p1' ? 'a1' : 'a2')?.focus();
  act(() => byId(`open-${id}`)?.click());
};

describe('useAnchoredPopover', () => {
  it('renders the floating element with its anchor and alignment, and focuses into it', () => {
    render(<Page closed={[]} />);
    open('p1');
    const pop = byId('p1');
    expect([pop?.className, pop?.dataset.anchor, pop?.dataset.align]).toEqual(['popover', 'a1', 'end']);
    expect(document.activeElement?.id).toBe('p1-item');
    expect(byId('a1')?.getAttribute('aria-expanded')).toBe('true');
  });

  it('closes the open popover when a second opens, without returning focus to its anchor', () => {
    const closed: Closed = [];
    render(<Page closed={closed} />);
    open('p1');
    // Opened from the keyboard, as by a shortcut: focus is still in the first popover.
    act(() => byId('open-p2')?.click());
    expect(closed).toEqual([{ id: 'p1', reason: 'replaced' }]);
    expect(byId('p1')).toBeNull();
    expect(document.activeElement?.id).toBe('p2-item');
  });

  it('returns focus to the anchor on escape', () => {
    const closed: Closed = [];
    render(<Page closed={closed} />);
    open('p1');
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    expect(closed).toEqual([{ id: 'p1', reason: 'escape' }]);
    expect(document.activeElement?.id).toBe('a1');
  });

  it.each([
    ['a press outside closes it', 'elsewhere', [{ id: 'p1', reason: 'outside' }]],
    ['a press on its anchor keeps it', 'a1', []],
    ['a press inside keeps it', 'p1-item', []],
  ])('%s', (_label, target, expected) => {
    const closed: Closed = [];
    render(<Page closed={closed} />);
    open('p1');
    act(() => {
      fireEvent.pointerDown(byId(target) ?? document.body);
    });
    expect(closed).toEqual(expected);
  });

  it('closes on tab-out but not when focus leaves to nothing', () => {
    const closed: Closed = [];
    render(<Page closed={closed} />);
    open('p1');
    act(() => byId('p1-item')?.blur());
    expect(closed).toEqual([]);
    byId('p1-item')?.focus();
    act(() => byId('elsewhere')?.focus());
    expect(closed).toEqual([{ id: 'p1', reason: 'tab-out' }]);
  });

  it('closes with anchor-hidden once a seen anchor leaves the page', () => {
    const closed: Closed = [];
    const { rerender } = render(<Page closed={closed} />);
    open('p1');
    rerender(<Page closed={closed} anchors={false} />);
    expect(closed).toEqual([{ id: 'p1', reason: 'anchor-hidden' }]);
  });

  it.each([
    ['closes when a scroll takes the anchor out of its scroller', 150, [{ id: 'p1', reason: 'anchor-hidden' }]],
    ['stays while the anchor is still in view', 50, []],
  ])('%s', (_label, anchorTop, expected) => {
    const closed: Closed = [];
    render(<Page closed={closed} />);
    open('p1');
    const box = (top: number, height: number) => () => ({ top, bottom: top + height, left: 0, right: 10, width: 10, height });
    Object.defineProperty(byId('scroller'), 'getBoundingClientRect', { value: box(0, 100) });
    Object.defineProperty(byId('a1'), 'getBoundingClientRect', { value: box(anchorTop, 20) });
    act(() => {
      fireEvent.scroll(byId('scroller') ?? document.body);
    });
    expect(closed).toEqual(expected);
  });

  it('keeps a popover whose anchor never existed open, placed anchorless', () => {
    const closed: Closed = [];
    render(<Page closed={closed} />);
    open('p3');
    const pop = byId('p3');
    expect(closed).toEqual([]);
    expect([pop?.style.top, pop?.style.getPropertyValue('inset-inline-end')]).toEqual(['60px', '16px']);
  });

  it('stays mounted while leaving until its animation ends', () => {
    const closed: Closed = [];
    const style = document.createElement('style');
    style.textContent = '.popover.is-leaving { animation-duration: 0.15s; }';
    document.head.append(style);
    render(<Page closed={closed} />);
    open('p1');
    fireEvent.keyDown(document.body, { key: 'Escape' });
    const pop = byId('p1');
    expect(pop?.className).toBe('popover is-leaving');
    act(() => {
      fireEvent.animationEnd(pop ?? document.body);
    });
    expect(byId('p1')).toBeNull();
    style.remove();
  });
});
