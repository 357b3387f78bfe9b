// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { dismissDecision } from './dismiss-decision';
import { createOverlayStack, type DismissReason, type OverlayKind, type OverlayLayer } from './overlay-stack';

type Log = string[];

function layer(log: Log, id: string, kind: OverlayKind, canClose: (r: DismissReason) => boolean = () => true): OverlayLayer {
  return { id, kind, modal: false, close: (r) => log.push(`${id}:${r}`), canClose, returnFocus: () => null };
}

const ids = (stack: ReturnType<typeof createOverlayStack>) => stack.entries().map((e) => e.id);

const escape = () => new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });

describe('overlay stack', () => {
  let stack = createOverlayStack(document);
  afterEach(() => {
    while (stack.entries().length) stack.closeTop('replaced');
    stack = createOverlayStack(document);
  });

  // Each row opens the layers in order; the last one decides what is replaced.
  it.each([
    ['a second popover replaces the first', ['p1:popover', 'p2:popover'], ['p2'], ['p1:replaced']],
    ['a menu replaces a dialog and its child popover, child first',
      ['d:dialog', 'c:child-popover', 'm:menu'], ['m'], ['c:replaced', 'd:replaced']],
    ['a menu leaves tooltips, sheets, the panel and the drawer',
      ['t:tooltip', 's:sheet', 'pn:panel-overlay', 'nd:nav-drawer', 'p:popover', 'm:menu'],
      ['t', 's', 'pn', 'nd', 'm'], ['p:replaced']],
    ['a child popover sits above its dialog', ['d:dialog', 'c:child-popover'], ['d', 'c'], []],
    ['a sheet goes below an orphaned stacked sheet', ['x:sheet-stacked', 's:sheet'], ['s', 'x'], []],
  ])('%s', (_label, opened, remaining, closed) => {
    const log: Log = [];
    for (const spec of opened) {
      const [id = '', kind] = spec.split(':');
      stack.push(layer(log, id, kind as OverlayKind));
    }
    expect(ids(stack)).toEqual(remaining);
    expect(log).toEqual(closed);
  });

  it('replaces an entry of the same id without closing it', () => {
    const log: Log = [];
    const removeFirst = stack.push(layer(log, 'a', 'popover'));
    stack.push(layer(log, 'a', 'dialog'));
    removeFirst();
    expect(stack.entries().map((e) => e.kind)).toEqual(['dialog']);
    expect(log).toEqual([]);
  });

  it('escape with a tooltip over a dialog closes the tooltip, then the dialog', () => {
    const log: Log = [];
    stack.push(layer(log, 'd', 'dialog'));
    stack.push(layer(log, 't', 'tooltip'));
    document.body.dispatchEvent(escape());
    expect(log).toEqual(['t:escape']);
    document.body.dispatchEvent(escape());
    expect(log).toEqual(['t:escape', 'd:escape']);
    expect(stack.top()).toBeNull();
  });

  it('a layer that refuses escape stays and still swallows the key', () => {
    const log: Log = [];
    stack.push(layer(log, 'busy', 'dialog', (r) => dismissDecision('dialog', r, { busy: true }) === 'close'));
    let reachedWindow = false;
    const onWindow = () => { reachedWindow = true; };
    window.addEventListener('keydown', onWindow);
    const event = escape();
    document.body.dispatchEvent(event);
    window.removeEventListener('keydown', onWindow);
    expect([event.defaultPrevented, reachedWindow, ids(stack), log]).toEqual([true, false, ['busy'], []]);
  });

  it('ignores escape during an input-method composition and when already handled', () => {
    const log: Log = [];
    stack.push(layer(log, 'm', 'menu'));
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, isComposing: true }));
    const handled = escape();
    handled.preventDefault();
    document.body.dispatchEvent(handled);
    expect(ids(stack)).toEqual(['m']);
  });

  it('listens for escape only while it holds entries', () => {
    const log: Log = [];
    const remove = stack.push(layer(log, 'm', 'menu'));
    remove();
    const event = escape();
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
  });

  it('back closes the stacked sheet, then the sheet, then the menu', () => {
    const log: Log = [];
    stack.push(layer(log, 's', 'sheet'));
    stack.push(layer(log, 'x', 'sheet-stacked'));
    stack.push(layer(log, 'm', 'menu'));
    stack.push(layer(log, 't', 'tooltip'));
    for (let i = 0; i < 3; i += 1) stack.closeTop('back');
    expect(log).toEqual(['x:back', 's:back', 'm:back']);
    expect(stack.closeTop('back')).toBe(false);
    expect(ids(stack)).toEqual(['t']);
    expect(stack.hasOpenLayer()).toBe(false);
  });

  it('notifies on push, removal and close, and not for a stale remover', () => {
    let calls = 0;
    const unsubscribe = stack.subscribe(() => { calls += 1; });
    const remove = stack.push(layer([], 'a', 'menu'));
    stack.closeTop('escape');
    remove();
    unsubscribe();
    stack.push(layer([], 'b', 'menu'));
    expect(calls).toBe(2);
  });
});

describe('dismissDecision', () => {
  const dirty = (): boolean => true;
  const clean = (): boolean => false;
  // The rows that differ from a plain "close on escape": busy, forms, alerts, select.
  it.each([
    ['a busy dialog on escape', 'dialog', 'escape', { busy: true }, 'stay'],
    ['a busy popover whose anchor went away', 'popover', 'anchor-hidden', { busy: true }, 'close'],
    ['a busy sheet being replaced', 'sheet', 'replaced', { busy: true }, 'close'],
    ['a dirty form dialog on a scrim click', 'dialog', 'scrim', { form: true, isDirty: dirty }, 'stay'],
    ['a dirty form dialog on escape', 'dialog', 'escape', { form: true, isDirty: dirty }, 'close'],
    ['a clean form dialog on a scrim click', 'dialog', 'scrim', { form: true, isDirty: clean }, 'close'],
    ['a dialog that is not a form on a scrim click', 'dialog', 'scrim', {}, 'close'],
    ['an alert dialog on a scrim click', 'alertdialog', 'scrim', {}, 'stay'],
    ['an alert sheet on escape', 'sheet', 'escape', { alert: true }, 'stay'],
    ['an alert sheet on a close button', 'sheet-stacked', 'close-button', { alert: true }, 'stay'],
    ['a sheet swiped down', 'sheet', 'swipe', {}, 'close'],
    ['a popover on select by default', 'popover', 'select', {}, 'stay'],
    ['a popover on select when asked to', 'child-popover', 'select', { closeOnSelect: true }, 'close'],
    ['a menu on select', 'menu', 'select', {}, 'close'],
    ['a palette on an outside press', 'palette', 'outside', {}, 'stay'],
    ['the drawer on a scrim click', 'nav-drawer', 'scrim', {}, 'close'],
    ['a tooltip on back', 'tooltip', 'back', {}, 'stay'],
  ] as const)('%s', (_label, kind, reason, options, expected) => {
    expect(dismissDecision(kind, reason, options)).toBe(expected);
  });

  it('throws for a kind it does not know', () => {
    expect(() => dismissDecision('drawer' as OverlayKind, 'escape')).toThrow(/unknown overlay kind drawer/);
  });
});
