import { describe, expect, it, vi } from 'vitest';
import { createOsSurfaces, type OsSurfacesDeps } from './os-surfaces';

function setUp(options: { launch?: unknown; open?: (role: string) => Promise<unknown>; capture?: unknown } = {}) {
  let second: (args: string[]) => void = () => {};
  const stopArgs = vi.fn();
  const invoke = vi.fn(async (cmd: string) => {
    if (cmd === 'launch_args') {
      if (options.launch instanceof Error) throw options.launch;
      return options.launch ?? { opener: null };
    }
    if (cmd === 'capture_show') {
      if (options.capture === undefined) throw { code: 'unknown_command' };
      return options.capture;
    }
    throw new Error(cmd);
  });
  const deps = {
    platform: {
      invoke,
      windows: { open: vi.fn(options.open ?? (async () => 'opened')), focus: vi.fn(async () => {}) },
      singleInstance: {
        onArgs: (cb: (args: string[]) => void) => {
          second = cb;
          return stopArgs;
        },
      },
    },
    actions: { quit: vi.fn(), openCapture: vi.fn() },
    report: vi.fn(),
    fail: vi.fn(),
  } satisfies OsSurfacesDeps;
  const surfaces = createOsSurfaces(deps);
  return { ...deps, surfaces, secondStart: (args: string[]) => second(args), stopArgs };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('launch flags in the main window', () => {
  it.each([
    ['--quit quits', ['--quit'], { quit: 1, reports: [] }],
    ['--quit after a window flag still quits', ['--capture', '--quit'], { quit: 1, reports: ['the capture window could not be shown'] }],
    ['a compact window the host cannot open reports', ['--compact'], { quit: 0, reports: ['the compact window could not be opened'] }],
    ['the timer window opens like compact', ['--timer'], { quit: 0, reports: ['the timer window could not be opened'] }],
    ['a plain, hidden or safe start and a link do nothing', ['--hidden', '--safe-mode', 'nivora://lists/a'], { quit: 0, reports: [] }],
  ])('%s', async (_name, flags, expected) => {
    const t = setUp({ open: () => Promise.reject({ code: 'invalidArgument' }) });
    await t.surfaces.route(flags);
    expect(t.actions.quit).toHaveBeenCalledTimes(expected.quit);
    expect(t.report.mock.calls.map(([m]) => m)).toEqual(expected.reports);
    expect(t.fail).toHaveBeenCalledTimes(expected.reports.length);
    if (expected.reports.length) expect(t.fail).toHaveBeenCalledWith('os:launch');
  });

  it('in safe mode a small window gives way to the main window', async () => {
    const t = setUp({ open: () => Promise.reject({ nativeCode: 'safeMode' }) });
    await t.surfaces.route(['--compact']);
    expect(t.platform.windows.focus).toHaveBeenCalledWith('main');
    expect(t.report).not.toHaveBeenCalled();
  });

  it('a capture the main window answers opens the in-app capture', async () => {
    const t = setUp({ capture: 'main' });
    await t.surfaces.route(['--capture']);
    expect(t.actions.openCapture).toHaveBeenCalledTimes(1);
  });

  it('start routes the opener of the first start, then every later start, until stop', async () => {
    const t = setUp({ launch: { opener: 'compact' } });
    await t.surfaces.start();
    expect(t.platform.windows.open).toHaveBeenCalledWith('compact');
    t.secondStart(['--quit']);
    await settle();
    expect(t.actions.quit).toHaveBeenCalledTimes(1);
    t.surfaces.stop();
    expect(t.stopArgs).toHaveBeenCalled();
    await t.surfaces.route(['--quit']);
    expect(t.actions.quit).toHaveBeenCalledTimes(1);
  });

  it('launch arguments that cannot be read are reported', async () => {
    const t = setUp({ launch: new Error('down') });
    await t.surfaces.start();
    expect(t.report).toHaveBeenCalledWith('the launch arguments could not be read', expect.any(Error));
    expect(t.fail).toHaveBeenCalledWith('os:launch');
  });
});
