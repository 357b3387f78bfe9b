// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createDispatcher, type OverlayLayers } from './dispatcher';
import { bindGlobals } from './globals';
import { createRegions } from './regions';
import { buildShortcutTable } from './shortcut-table';

const table = buildShortcutTable();

function setup(o: { singleKeys?: boolean; overlay?: boolean; desktop?: boolean } = {}) {
  let t = 0;
  const layers: OverlayLayers = { hasOpenLayer: () => o.overlay === true, handleKeyDown: () => o.overlay === true };
  const d = createDispatcher({ table, layers, singleKeys: () => o.singleKeys ?? true, desktop: o.desktop, now: () => t });
  const actions = {
    openSearch: vi.fn(), openSettings: vi.fn(), toggleMode: vi.fn(), openShortcuts: vi.fn(), back: vi.fn(),
    forward: vi.fn(), undo: vi.fn(), cycleRegion: vi.fn(), goView: vi.fn(),
  };
  bindGlobals(d, actions);
  return { d, actions, advance: (ms: number) => void (t += ms) };
}

type Init = KeyboardEventInit & { code: string; key: string };
function press(d: ReturnType<typeof createDispatcher>, init: Init, target: HTMLElement = document.body) {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  Object.defineProperty(event, 'target', { value: target });
  return { handled: d.handleKeyDown(event), prevented: event.defaultPrevented };
}

const input = () => {
  const el = document.createElement('input');
  document.body.append(el);
  el.focus();
  return el;
};

afterEach(() => document.body.replaceChildren());

describe('dispatch', () => {
  it('runs Ctrl+K in a text field but not "/"', () => {
    const { d, actions } = setup();
    const field = input();
    expect(press(d, { code: 'Slash', key: '/' }, field).handled).toBe(false);
    expect(press(d, { code: 'KeyK', key: 'k', ctrlKey: true }, field)).toEqual({ handled: true, prevented: true });
    expect(actions.openSearch).toHaveBeenCalledTimes(1);
  });

  it('keeps Ctrl+K while single keys are off, and drops "C" and "?"', () => {
    const { d, actions } = setup({ singleKeys: false });
    const add = vi.fn(() => true);
    d.on('keys.addTask', add);
    press(d, { code: 'KeyC', key: 'c' });
    press(d, { code: 'Slash', key: '?', shiftKey: true });
    press(d, { code: 'KeyK', key: 'k', ctrlKey: true });
    expect([add.mock.calls.length, actions.openShortcuts.mock.calls.length, actions.openSearch.mock.calls.length]).toEqual([0, 0, 1]);
  });

  it('takes "G" then "B" within the window, and treats a late "B" as an ordinary key', () => {
    const { d, actions, advance } = setup();
    expect(press(d, { code: 'KeyG', key: 'g' }).handled).toBe(true);
    expect(d.sequencePending()).toBe(true);
    press(d, { code: 'KeyB', key: 'ب' });
    expect(actions.goView).toHaveBeenLastCalledWith('board');
    press(d, { code: 'KeyG', key: 'g' });
    advance(1501);
    expect(press(d, { code: 'KeyB', key: 'b' }).handled).toBe(false);
    expect(actions.goView).toHaveBeenCalledTimes(1);
  });

  it('maps Ctrl+number to the view at that place, on the desktop only', () => {
    const desk = setup();
    press(desk.d, { code: 'Digit3', key: '3', ctrlKey: true });
    expect(desk.actions.goView).toHaveBeenCalledWith('calendar');
    const web = setup({ desktop: false });
    expect(press(web.d, { code: 'Digit3', key: '3', ctrlKey: true }).handled).toBe(false);
  });

  it('splits back and forward, and cycles regions backwards with Shift', () => {
    const { d, actions } = setup();
    press(d, { code: 'ArrowLeft', key: 'ArrowLeft', altKey: true });
    press(d, { code: 'ArrowRight', key: 'ArrowRight', altKey: true });
    press(d, { code: 'F6', key: 'F6', shiftKey: true }, input());
    expect([actions.back.mock.calls.length, actions.forward.mock.calls.length]).toEqual([1, 1]);
    expect(actions.cycleRegion).toHaveBeenCalledWith(-1);
  });

  it('ignores compositions, bare modifiers and keys under an open layer', () => {
    const { d, actions } = setup();
    expect(press(d, { code: 'KeyK', key: 'Process', ctrlKey: true }).handled).toBe(false);
    expect(press(d, { code: 'KeyK', key: 'k', ctrlKey: true, isComposing: true }).handled).toBe(false);
    expect(press(d, { code: 'ShiftLeft', key: 'Shift', shiftKey: true }).handled).toBe(false);
    const layered = setup({ overlay: true });
    expect(press(layered.d, { code: 'Slash', key: '?', shiftKey: true }).handled).toBe(false);
    expect(press(layered.d, { code: 'KeyK', key: 'k', ctrlKey: true }).handled).toBe(true);
    expect(actions.openSearch).not.toHaveBeenCalled();
  });

  it('runs handlers newest first until one takes the key', () => {
    const { d } = setup();
    const calls: string[] = [];
    d.on('keys.done', () => (calls.push('old'), true));
    const off = d.on('keys.done', () => (calls.push('new'), false));
    press(d, { code: 'KeyX', key: 'x' });
    off();
    press(d, { code: 'KeyX', key: 'x' });
    expect(calls).toEqual(['new', 'old', 'old']);
  });
});

describe('the Escape chain', () => {
  const esc = { code: 'Escape', key: 'Escape' };
  it('cancels a rename, then blurs a field, then leaves the selection, then closes the panel', () => {
    const { d } = setup();
    const log: string[] = [];
    let renaming = true;
    let selecting = true;
    d.setEscape({
      cancelRename: () => (renaming ? (log.push('rename'), (renaming = false), true) : false),
      leaveSelection: () => (selecting ? (log.push('selection'), (selecting = false), true) : false),
      closePanel: () => (log.push('panel'), true),
    });
    const field = input();
    press(d, esc, field);
    press(d, esc, field);
    expect(document.activeElement).not.toBe(field);
    press(d, esc);
    press(d, esc);
    expect(log).toEqual(['rename', 'selection', 'panel']);
  });

  it('lets an open layer take Escape before the panel', () => {
    const { d } = setup({ overlay: true });
    const closePanel = vi.fn(() => true);
    d.setEscape({ closePanel });
    expect(press(d, esc).handled).toBe(true);
    expect(closePanel).not.toHaveBeenCalled();
  });
});

describe('regions', () => {
  function shell() {
    document.body.innerHTML = `
      <nav class="sidenav"><button id="nav1">a</button><button id="nav2">b</button></nav>
      <div class="view-toolbar"><button id="tool" disabled>x</button><input id="filter"></div>
      <main id="main" tabindex="-1"><div hidden><button id="hid">h</button></div></main>
      <aside class="app-panel"><textarea id="notes"></textarea></aside>`;
    return createRegions(document.body);
  }
  const focused = () => document.activeElement?.id;
  const byId = (id: string) => {
    const el = document.getElementById(id);
    if (!el) throw new Error(id);
    return el;
  };

  it('moves forwards, backwards with wrapping, and back to the remembered element', () => {
    const r = shell();
    byId('nav2').focus();
    r.cycle(1);
    expect(focused()).toBe('filter');
    r.cycle(1);
    expect(focused()).toBe('main');
    byId('nav2').focus();
    r.cycle(-1);
    expect(focused()).toBe('notes');
    r.cycle(1);
    expect(focused()).toBe('nav2');
    r.dispose();
  });

  it('starts at the first region from outside, the last backwards', () => {
    const r = shell();
    expect(r.cycle(1)).toBe(true);
    expect(focused()).toBe('nav1');
    (document.activeElement as HTMLElement | null)?.blur();
    r.cycle(-1);
    expect(focused()).toBe('notes');
  });
});
