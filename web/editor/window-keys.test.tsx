// @vitest-environment jsdom
// A secondary window's keys (the close chord, F6 regions) and the side panel's remembered width.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { bareApp } from '../app/testing/bare-app';
import { saveWindowState } from '../app/windows/window-state';
import { bindEditorKeys, closeWindowChords, matchCloseChord } from './bind-editor-keys';
import { storedPanelWidth } from './panel-width';

const press = (init: KeyboardEventInit) => {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event;
};

afterEach(() => {
  document.body.innerHTML = '';
});

describe('the close chord', () => {
  const chords = closeWindowChords(bareApp().keyboard);
  // Ctrl or Cmd exactly, Alt and Shift equal, nothing while composing.
  it.each([
    ['Ctrl+W', { code: 'KeyW', key: 'w', ctrlKey: true }, 'close'],
    ['Cmd+W', { code: 'KeyW', key: 'w', metaKey: true }, 'close'],
    ['Ctrl+Shift+W', { code: 'KeyW', key: 'W', ctrlKey: true, shiftKey: true }, null],
    ['Ctrl+Alt+W', { code: 'KeyW', key: 'w', ctrlKey: true, altKey: true }, null],
    ['W alone', { code: 'KeyW', key: 'w' }, null],
    ['Ctrl+W while composing', { code: 'KeyW', key: 'w', ctrlKey: true, isComposing: true }, null],
  ])('%s', (_label, init, expected) => {
    const event = { ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, isComposing: false, ...init };
    expect(matchCloseChord(event, chords)).toBe(expected);
  });
});

describe('bindEditorKeys', () => {
  function windowApp(close: () => Promise<void>) {
    const app = bareApp('task');
    return { ...app, platform: { ...app.platform, windows: { ...app.platform.windows, close } } };
  }

  it('closes the window on Ctrl+W and logs a refused close, until disposed', async () => {
    const close = vi.fn(() => Promise.reject(new Error('no')));
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const off = bindEditorKeys(windowApp(close), document);
    expect(press({ code: 'KeyW', key: 'w', ctrlKey: true }).defaultPrevented).toBe(true);
    await Promise.resolve();
    await Promise.resolve();
    expect(close).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith('[window] Ctrl W could not close the window');
    off();
    press({ code: 'KeyW', key: 'w', ctrlKey: true });
    expect(close).toHaveBeenCalledTimes(1);
    warn.mockRestore();
  });

  it('cycles the window regions with F6 and wraps backwards with Shift+F6', () => {
    document.body.innerHTML = `<div class="win-chrome"><button id="a">a</button></div>
      <div class="win-body"><button id="b">b</button></div><div class="win-bar"><button id="c">c</button></div><button id="out">x</button>`;
    const off = bindEditorKeys(windowApp(() => Promise.resolve()), document);
    (document.getElementById('out') as HTMLElement).focus();
    press({ code: 'F6', key: 'F6' });
    expect(document.activeElement?.id).toBe('a');
    press({ code: 'F6', key: 'F6', shiftKey: true });
    expect(document.activeElement?.id).toBe('b');
    off();
  });
});

describe('the side panel width', () => {
  // Clamped to 360..640 whatever was stored; nothing stored gives the default.
  it.each([
    ['900', 900, 640],
    ['200', 200, 360],
    ['500', 500, 500],
    ['nothing', undefined, undefined],
  ])('stored %s opens at %s', (_label, stored, expected) => {
    const app = bareApp();
    if (stored !== undefined) saveWindowState(app.platform.storage, 'main', 'main', { panelWidth: stored });
    expect(storedPanelWidth(app)).toBe(expected);
    app.disposeAll();
  });
});
