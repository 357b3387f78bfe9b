// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { createDesktopWindows } from './desktop-windows';
import { toWindowError } from './window-errors';

type Call = { cmd: string; args: Record<string, unknown> | undefined };

function fakeHost(answers: Record<string, (args: Record<string, unknown> | undefined) => unknown> = {}) {
  const calls: Call[] = [];
  const invoke = vi.fn(async (cmd: string, args?: Record<string, unknown>) => {
    calls.push({ cmd, args });
    if (cmd === 'plugin:window|get_all_windows') return ['main', 'task-a'];
    const answer = answers[cmd];
    return answer ? answer(args) : null;
  });
  const log = vi.fn();
  const windows = createDesktopWindows(invoke, 'task-a', log, { uiDir: () => 'rtl', defaultTitle: () => 'Doc title', target: null });
  return { windows, calls, log };
}

const opened = { 'window_open': () => ({ label: 'x', created: true }) };

describe('toWindowError', () => {
  // The UI code comes from own keys of the table only; the host's code stays as nativeCode.
  it.each([
    ['safe mode', { code: 'safeMode', message: 'off' }, 'unsupported', 'safeMode', 'off'],
    ['not implemented', { code: 'not_implemented', message: 'm' }, 'unsupported', 'not_implemented', 'm'],
    ['invalid argument', { code: 'invalidArgument', message: 'm' }, 'internal', 'invalidArgument', 'm'],
    ['plain text', 'refused', 'internal', 'internal', 'refused'],
    ['unknown code, no message', { code: 'weird' }, 'internal', 'weird', 'window command failed'],
    ['inherited key', { code: 'toString' }, 'internal', 'toString', 'window command failed'],
  ])('%s', (_label, failure, code, nativeCode, message) => {
    const error = toWindowError(failure);
    expect(error).toMatchObject({ code, nativeCode, message });
    expect(error.cause).toBe(failure);
  });
});

describe('createDesktopWindows', () => {
  it('sends open requests in the host order with the page direction and title', async () => {
    const { windows, calls } = fakeHost(opened);
    await windows.open('main');
    await windows.open('task', { id: 't1', title: 'T', keepOnTop: true }, { focus: true });
    await windows.open('stickyNext');
    const reqs = calls.filter((c) => c.cmd === 'window_open').map((c) => c.args?.req);
    expect(reqs[0]).toEqual({ role: 'main', title: 'Doc title', focus: false, uiDir: 'rtl' });
    expect(Object.keys(reqs[1] as object)).toEqual(['role', 'id', 'title', 'focus', 'keepOnTop', 'uiDir']);
    expect(reqs[2]).toEqual({ role: 'stickyNext', title: 'Doc title', focus: false, uiDir: 'rtl' });
  });

  // Refused before any host call, with code internal and nativeCode invalidArgument.
  it.each([
    ['unknown role', () => ['popup'], 'unknown window role: popup'],
    ['task without id', () => ['task'], 'a task window needs an id'],
    ['empty id', () => ['sticky', { id: '' }], 'window id must be a non-empty string'],
    ['title not text', () => ['main', { title: 5 }], 'window title must be a string'],
    ['keepOnTop not boolean', () => ['compact', { keepOnTop: 'yes' }], 'keepOnTop must be a boolean'],
  ])('refuses %s', async (_label, args, message) => {
    const { windows, calls } = fakeHost(opened);
    const [role, options] = args() as [string, never];
    await expect(windows.open(role, options)).rejects.toMatchObject({ message, code: 'internal', nativeCode: 'invalidArgument' });
    expect(calls).toEqual([]);
  });

  it('checks what the host answers and maps its refusals', async () => {
    const half = fakeHost({ window_open: () => ({ label: 'task-t1' }), snap_to_edge: () => ({ edge: 'middle' }) });
    await expect(half.windows.open('task', { id: 't1' })).rejects.toThrow('window_open returned an invalid result');
    await expect(half.windows.snapToEdge('snap')).rejects.toThrow('snap_to_edge returned an invalid result');
    const refused = fakeHost({
      window_open: () => {
        throw { code: 'safeMode', message: 'window_open: extra windows are off in safe mode' };
      },
    });
    await expect(refused.windows.open('task', { id: 't1' })).rejects.toMatchObject({ code: 'unsupported', nativeCode: 'safeMode' });
  });

  it('snaps with follow false unless asked, and fits only valid heights', async () => {
    const { windows, calls } = fakeHost({ snap_to_edge: () => ({ edge: null }) });
    await expect(windows.snapToEdge('release')).resolves.toEqual({ edge: null });
    expect(calls.at(-1)).toEqual({ cmd: 'snap_to_edge', args: { mode: 'release', follow: false } });
    await windows.fitHeight({ height: 120 });
    expect(calls.at(-1)).toEqual({ cmd: 'window_fit_height', args: { req: { height: 120 } } });
    const before = calls.length;
    await expect(windows.fitHeight({ height: 0 })).rejects.toThrow('fitHeight needs a positive height');
    await expect(windows.fitHeight({ height: 1, minWidth: -1 })).rejects.toThrow('minWidth must be positive');
    await expect(windows.fitHeight({ height: 1, maxWidth: Infinity })).rejects.toThrow('maxWidth must be positive');
    expect(calls.length).toBe(before);
  });

  it('focuses known windows only, and closing an unknown one does nothing', async () => {
    const { windows, calls } = fakeHost();
    await expect(windows.focus('task-zz')).rejects.toMatchObject({ code: 'state_mismatch', message: 'no window task-zz' });
    await windows.focus('main');
    expect(calls.slice(-3).map((c) => c.cmd)).toEqual(['plugin:window|unminimize', 'plugin:window|show', 'plugin:window|set_focus']);
    await windows.close('task-zz');
    expect(calls.at(-1)?.cmd).toBe('plugin:window|get_all_windows');
    await windows.close();
    expect(calls.at(-1)).toEqual({ cmd: 'plugin:window|close', args: { label: 'task-a' } });
    await windows.setAlwaysOnTop(true);
    expect(calls.at(-1)).toEqual({ cmd: 'plugin:window|set_always_on_top', args: { label: 'task-a', value: true } });
  });
});

describe('page bindings', () => {
  function page() {
    document.body.innerHTML = `
      <div class="titlebar"><span id="bar">t</span><button id="btn">b</button></div>
      <div class="win-chrome"><span id="chrome">c</span></div>
      <div class="file-drop"><span id="zone">z</span></div><input id="field">`;
    const invoke = vi.fn(async (cmd: string) => (cmd === 'plugin:window|get_all_windows' ? ['main'] : null));
    createDesktopWindows(invoke, 'main', vi.fn(), { target: document });
    return invoke;
  }
  const press = (id: string, detail: number) =>
    document.getElementById(id)?.dispatchEvent(new MouseEvent('mousedown', { button: 0, detail, bubbles: true }));
  const commands = (invoke: ReturnType<typeof page>) => invoke.mock.calls.map((c) => c[0]);

  it('drags by the strips, maximises only the main title bar, and leaves buttons alone', () => {
    const invoke = page();
    press('bar', 1);
    press('chrome', 2);
    press('btn', 1);
    press('bar', 2);
    expect(commands(invoke)).toEqual(['plugin:window|start_dragging', 'plugin:window|toggle_maximize']);
  });

  it('refuses files dropped outside a drop zone, and lets text through', () => {
    page();
    const drag = (id: string, types: string[]) => {
      const event = new Event('dragover', { bubbles: true, cancelable: true });
      Object.defineProperty(event, 'dataTransfer', { value: { types, dropEffect: 'copy' } });
      document.getElementById(id)?.dispatchEvent(event);
      return event;
    };
    expect(drag('field', ['Files']).defaultPrevented).toBe(true);
    expect(drag('zone', ['Files']).defaultPrevented).toBe(false);
    expect(drag('field', ['text/plain']).defaultPrevented).toBe(false);
  });
});
