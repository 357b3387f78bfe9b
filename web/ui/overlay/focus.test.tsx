// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { useRef, useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { useFocusTrap } from './focus-trap';
import { focusableIn, initialFocusOf, type InitialFocusMode } from './focusable';
import { useLayerFocus } from './layer-focus';
import type { DismissReason, OverlayKind } from './overlay-stack';

afterEach(cleanup);

function box(html: string): HTMLElement {
  const el = document.createElement('div');
  el.innerHTML = html;
  document.body.append(el);
  return el;
}

const tab = (shiftKey = false) => {
  const event = new KeyboardEvent('keydown', { key: 'Tab', shiftKey, bubbles: true, cancelable: true });
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event;
};

describe('focusableIn', () => {
  it('keeps reachable controls in document order and skips hidden, inert and disabled ones', () => {
    const el = box(`
      <button id="a">a</button><button disabled>x</button><input type="hidden">
      <div hidden><button>x</button></div><div inert><a href="#">x</a></div>
      <span aria-hidden="true"><input></span><button aria-disabled="true">x</button>
      <div tabindex="-1">x</div><a>x</a><div tabindex="0" id="b">b</div><textarea id="c"></textarea>`);
    expect(focusableIn(el).map((e) => e.id)).toEqual(['a', 'b', 'c']);
    el.remove();
  });
});

describe('initialFocusOf', () => {
  const html = `
    <button id="plain">p</button>
    <div role="menuitem" aria-disabled="true" id="m0"></div><div role="menuitemradio" id="m1" tabindex="-1"></div>
    <div role="option" aria-selected="true" id="sel" tabindex="-1"></div>
    <input id="field"><input data-focus-key="pal" id="pal"><button data-autofocus id="auto">a</button>`;
  // The order of the rules matters: each row is won by an earlier rule than the next.
  it.each([
    ['nothing for mode none', 'menu', 'none', html, null],
    ['the first enabled menu item of a menu', 'menu', 'auto', html, 'm1'],
    ['the first menu item when asked, whatever the kind', 'dialog', 'first-menuitem', html, 'm1'],
    ['the selected element', 'popover', 'selected', html, 'sel'],
    ['the palette field before any autofocus', 'palette', 'auto', html, 'pal'],
    ['an autofocus element before fields', 'dialog', 'auto', html, 'auto'],
    ['the first field of a dialog', 'dialog', 'auto', '<button>b</button><input id="f">', 'f'],
    ['the first focusable of a popover, not its field', 'popover', 'auto', '<button id="b">b</button><input>', 'b'],
    ['the container when nothing can take focus', 'sheet', 'auto', '<p>text</p>', 'box'],
  ] as const)('picks %s', (_label, kind, mode, markup, expected) => {
    const el = box(markup);
    el.id = 'box';
    expect(initialFocusOf(el, kind as OverlayKind, mode as InitialFocusMode)?.id ?? null).toBe(expected);
    el.remove();
  });
});

function Trapped({ markup, outside }: { readonly markup: string; readonly outside?: boolean }) {
  const ref = useRef<HTMLDivElement>(null);
  useFocusTrap({ active: true, ref, inert: () => [...document.querySelectorAll('.behind')] });
  return (
    <>
      <button className="behind">behind</button>
      <div ref={ref} id="trap" dangerouslySetInnerHTML={{ __html: markup }} />
      {outside ? <button id="out">out</button> : null}
    </>
  );
}

describe('useFocusTrap', () => {
  it('wraps Tab from the last element to the first and Shift+Tab back', () => {
    render(<Trapped markup='<button id="one">1</button><button id="two">2</button>' />);
    document.getElementById('two')?.focus();
    expect(tab().defaultPrevented).toBe(true);
    expect(document.activeElement?.id).toBe('one');
    tab(true);
    expect(document.activeElement?.id).toBe('two');
  });

  it('lets only the newest of nested traps act', () => {
    render(
      <>
        <Trapped markup='<button id="outer">o</button>' />
        <Trapped markup='<button id="inner-a">a</button><button id="inner-b">b</button>' />
      </>,
    );
    document.getElementById('inner-b')?.focus();
    tab();
    expect(document.activeElement?.id).toBe('inner-a');
  });

  it('keeps focus on a container with nothing focusable', () => {
    render(<Trapped markup="<p>only text</p>" />);
    tab();
    expect(document.activeElement?.id).toBe('trap');
  });

  it('pulls focus in from outside and marks the background inert only while active', () => {
    const { unmount } = render(<Trapped markup='<button id="one">1</button><button id="two">2</button>' outside />);
    expect(document.querySelector('.behind')?.hasAttribute('inert')).toBe(true);
    document.getElementById('out')?.focus();
    tab(true);
    expect(document.activeElement?.id).toBe('two');
    const preInert = box('<button class="behind" inert>x</button>');
    unmount();
    expect(preInert.querySelector('.behind')?.hasAttribute('inert')).toBe(true);
    preInert.remove();
  });
});

type HarnessProps = {
  readonly reason: DismissReason;
  readonly anchorId?: string;
  readonly focusAfter?: string;
  readonly pointer?: boolean;
};

// A trigger inside a tree opens a dialog; the test may remove the trigger before closing.
function Harness({ reason, anchorId, focusAfter, pointer }: HarnessProps) {
  const [open, setOpen] = useState(false);
  const [row, setRow] = useState(true);
  const ref = useRef<HTMLDivElement>(null);
  useLayerFocus({ open, container: ref, kind: 'dialog', anchorId, closeReason: () => reason, focusAfter: () => focusAfter, pointer });
  return (
    <main id="main">
      <div role="tree">
        <div role="treeitem" tabIndex={0} id="first-row">first<button id="row-more" tabIndex={-1}>more</button></div>
        {row ? <button id="row" onClick={() => setOpen(true)}>row</button> : null}
      </div>
      <p id="after">after</p>
      <button id="drop-row" onClick={() => setRow(false)}>drop</button>
      <button id="close" onClick={() => setOpen(false)}>close</button>
      {open ? <div ref={ref} role="dialog"><input id="name" /></div> : null}
    </main>
  );
}

function openFromRow() {
  const row = document.getElementById('row');
  row?.focus();
  act(() => row?.click());
}

const click = (id: string) => act(() => document.getElementById(id)?.click());

describe('useLayerFocus', () => {
  it('focuses the dialog field on open and the trigger on close', () => {
    render(<Harness reason="escape" />);
    openFromRow();
    expect(document.activeElement?.id).toBe('name');
    click('close');
    expect(document.activeElement?.id).toBe('row');
  });

  it.each([
    ['outside', 'outside'],
    ['replaced', 'replaced'],
  ] as const)('returns no focus after a close by %s', (_label, reason) => {
    render(<Harness reason={reason} />);
    openFromRow();
    click('close');
    expect(document.activeElement?.id).not.toBe('row');
  });

  // A pointer press on a row opens the menu of a button inside it: focus goes back to the row.
  it.each([
    ['the focused row for a pointer open', true, 'first-row'],
    ['the anchor for a keyboard open', false, 'row-more'],
  ])('returns focus to %s', (_label, pointer, expected) => {
    render(<Harness reason="escape" anchorId="row-more" pointer={pointer} />);
    document.getElementById('first-row')?.focus();
    click('row');
    click('close');
    expect(document.activeElement?.id).toBe(expected);
  });

  it('falls back to the tree row with tabindex 0 when the trigger is gone', () => {
    render(<Harness reason="escape" />);
    openFromRow();
    click('drop-row');
    click('close');
    expect(document.activeElement?.id).toBe('first-row');
  });

  it('prefers the focusAfter element over the tree when the trigger is gone', () => {
    render(<Harness reason="escape" focusAfter="#after" />);
    openFromRow();
    click('drop-row');
    click('close');
    expect(document.activeElement?.id).toBe('after');
    expect(document.getElementById('after')?.getAttribute('tabindex')).toBe('0');
  });
});
