import { describe, expect, it, vi } from 'vitest';
import { createDesktopLifecycle } from './lifecycle';

type Handler = (payload: unknown) => void;

function harness(label: string, answers: Record<string, unknown> = {}, identity: 'release' | 'e2e' = 'release') {
  const handlers = new Map<string, Handler>();
  const invoke = vi.fn((cmd: string, args?: Record<string, unknown>) => {
    const key = args && typeof args.label === 'string' ? `${cmd} ${args.label}` : cmd;
    return Promise.resolve(key in answers ? answers[key] : null);
  });
  const listen = (event: string, handler: Handler) => {
    handlers.set(event, handler);
    return () => handlers.delete(event);
  };
  const lifecycle = createDesktopLifecycle({ invoke, listen, label, identity, log: () => {} });
  const fire = (event: string, payload: unknown) => handlers.get(event)?.(payload);
  return { invoke, lifecycle, fire, handlers };
}

describe('desktop lifecycle', () => {
  it.each([
    ['entering safe mode', false, { safeMode: true }, ['--safe-mode']],
    ['leaving safe mode', true, { safeMode: false }, []],
    ['keeping safe mode', true, undefined, ['--safe-mode']],
    ['a plain relaunch', false, undefined, []],
  ] as const)('relaunches when %s: another window asks main, main ends with those arguments', async (_name, current, options, args) => {
    const task = harness('task-a');
    task.lifecycle.setSafeMode(current);
    task.lifecycle.relaunch(options);
    expect(task.invoke).toHaveBeenCalledWith('plugin:event|emit_to', { target: 'main', event: 'app:quit-requested', payload: { restart: args } });

    const main = harness('main');
    const heard = vi.fn();
    main.lifecycle.onQuitRequested(heard);
    main.fire('app:quit-requested', { restart: args });
    expect(heard).toHaveBeenCalledWith({ logout: false });
    await main.lifecycle.finishQuit();
    expect(main.invoke).toHaveBeenCalledWith('app_relaunch', { args });
  });

  it.each([
    ['an unknown restart keeps the earlier arguments', [{ restart: ['--safe-mode'] }, { restart: ['--hidden'] }], 'app_relaunch', false],
    ['a null restart keeps them too', [{ restart: [] }, { restart: null }], 'app_relaunch', false],
    ['a plain request quits', [{ restart: null }], 'app_quit', false],
    ['the host marks a logout', [{ restart: null, logout: true }], 'app_quit', true],
    ['a payload that is no object still asks', ['nonsense'], 'app_quit', false],
  ] as const)('%s', async (_name, payloads, command, logout) => {
    const { lifecycle, fire, invoke } = harness('main');
    const heard = vi.fn();
    lifecycle.onQuitRequested(heard);
    for (const p of payloads) fire('app:quit-requested', p);
    expect(heard).toHaveBeenLastCalledWith({ logout });
    await lifecycle.finishQuit();
    expect(invoke.mock.calls.at(-1)?.[0]).toBe(command);
  });

  it('drops a pending relaunch on cancel, and refuses a quit answer other than null', async () => {
    const { lifecycle, invoke } = harness('main', { app_quit: { ok: true } });
    const before = vi.fn();
    lifecycle.onBeforeQuit(before);
    lifecycle.relaunch({ safeMode: true });
    lifecycle.cancelQuit();
    await expect(lifecycle.finishQuit()).rejects.toThrow('invalid native quit acknowledgement');
    expect(invoke).toHaveBeenCalledWith('app_quit');
    expect(before).not.toHaveBeenCalled();
  });

  it('settles the quitting work before the host is asked to end, a failure of it included', async () => {
    const { lifecycle, invoke } = harness('main');
    const order: string[] = [];
    invoke.mockImplementation(async (cmd: string) => {
      order.push(cmd);
      return null;
    });
    lifecycle.onQuitting(async () => void order.push('revoke sent'));
    lifecycle.onQuitting(async () => {
      throw new Error('server gone');
    });
    const stop = lifecycle.onQuitting(() => void order.push('stopped hook'));
    stop();
    await lifecycle.finishQuit();
    expect(order).toEqual(['revoke sent', 'app_quit']);
  });

  it('names the closing window, main when the host names none', () => {
    const { lifecycle, fire } = harness('main');
    const closing = vi.fn();
    lifecycle.onCloseRequested(closing);
    fire('main:close-requested', { label: 'task-a' });
    fire('main:close-requested', { label: 7 });
    expect(closing.mock.calls).toEqual([['task-a'], ['main']]);
  });

  it('lists the windows for the quit checks: no menu surface, capture never visible, minimised not visible', async () => {
    const { lifecycle } = harness('main', {
      'plugin:window|get_all_windows': ['main', 'capture', 'popup-surface', 'task-a', 'sticky-1'],
      'plugin:window|is_visible main': true, 'plugin:window|is_minimized main': true,
      'plugin:window|is_visible capture': true, 'plugin:window|is_minimized capture': false,
      'plugin:window|is_visible task-a': true, 'plugin:window|is_minimized task-a': false,
      'plugin:window|is_visible sticky-1': false,
    });
    expect(await lifecycle.quitWindows()).toEqual([
      { label: 'main', visible: false }, { label: 'capture', visible: false }, { label: 'task-a', visible: true }, { label: 'sticky-1', visible: false },
    ]);
  });

  it('switches launch at login, except in end-to-end runs', async () => {
    const release = harness('main');
    await release.lifecycle.setAutostart(true);
    await release.lifecycle.setAutostart(false);
    expect(release.invoke.mock.calls.map((c) => c[0])).toEqual(['plugin:autostart|enable', 'plugin:autostart|disable']);
    const e2e = harness('main', {}, 'e2e');
    await e2e.lifecycle.setAutostart(true);
    expect(e2e.invoke).not.toHaveBeenCalled();
    await expect(harness('main', { 'plugin:autostart|enable': 'yes' }).lifecycle.setAutostart(true)).rejects.toThrow('invalid autostart acknowledgement');
  });
});
