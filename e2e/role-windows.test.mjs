// Role windows on the real host under openbox: open, cascade, reopen,
// keep-on-top as the window manager sees it, safe mode, frames that survive
// a restart through the window-state file, a docked compact window that
// goes back to its edge after a move, placement inside a work area that the
// window manager's margins shrink, and sizes at GDK_SCALE=2.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  bootOutcome, eventually, frameOf, handlesByRole, invoke, makeSandbox, startDisplay, startSession, xWindowOf as xWindowByRole,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const x11 = (tool, args) => execFileSync(tool, args, { env: { ...process.env, DISPLAY: display.display }, encoding: 'utf8' });

const xWindowOf = (pid, label) => xWindowByRole(display.display, pid, label);

/** The frame's top-left corner on the root window. */
function originOf(id) {
  const { x, y } = frameOf(display.display, id);
  return { x, y };
}

const request = (role, id, extra = {}) => ({ req: { role, ...(id ? { id } : {}), title: `${role} ${id ?? ''}`, focus: true, uiDir: 'ltr', ...extra } });

async function shown(s, label) {
  return eventually(() => xWindowOf(s.hostPid(), label), `the window ${label} on screen`);
}

/** Docks the open compact window from its own title strip, as a person does. */
async function dock(s) {
  await eventually(async () => {
    const { compact } = await handlesByRole(s);
    if (!compact) return false;
    await s.switchTo(compact);
    return s.exec('return document.querySelector(\'.win-chrome [data-act="window-dock"]\') !== null').catch(() => false);
  }, 'the compact window drawn', 60000);
  await s.click('.win-chrome [data-act="window-dock"]');
  await eventually(() => s.exec('return document.querySelector(\'.win-chrome [data-act="window-dock"]\').getAttribute("aria-pressed") === "true"'), 'docked');
}

describe('role windows', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    await bootOutcome(s);
  });
  after(async () => {
    await s?.stop();
    sandbox.remove();
  });

  it('opens a task window, cascades the next one 24 px, leftwards in right-to-left', async () => {
    assert.deepEqual(await invoke(s, 'window_open', request('task', 'a')), { value: { label: 'task-a', created: true } });
    const first = originOf(await shown(s, 'task-a'));
    assert.deepEqual(await invoke(s, 'window_open', request('task', 'b')), { value: { label: 'task-b', created: true } });
    const second = originOf(await shown(s, 'task-b'));
    assert.deepEqual({ dx: second.x - first.x, dy: second.y - first.y }, { dx: 24, dy: 24 });
    await invoke(s, 'window_open', request('task', 'c', { uiDir: 'rtl' }));
    const third = originOf(await shown(s, 'task-c'));
    assert.deepEqual({ dx: third.x - first.x, dy: third.y - first.y }, { dx: -24, dy: 24 });
  });

  it('brings an open window forward instead of opening it twice', async () => {
    assert.deepEqual(await invoke(s, 'window_open', request('task', 'a')), { value: { label: 'task-a', created: false } });
    const refused = await invoke(s, 'window_open', request('task'));
    assert.deepEqual(refused.error, { code: 'invalidArgument', message: 'window_open: this role needs an id' });
  });

  it('keeps the compact window on top unless the request says otherwise', async () => {
    await invoke(s, 'window_open', request('compact'));
    const compact = await shown(s, 'compact');
    await eventually(() => x11('xprop', ['-id', compact, '_NET_WM_STATE']).includes('_NET_WM_STATE_ABOVE'), 'keep-above on compact');
    const task = await shown(s, 'task-a');
    assert.doesNotMatch(x11('xprop', ['-id', task, '_NET_WM_STATE']), /_NET_WM_STATE_ABOVE/);
  });

  it('snaps a compact window to its nearest edge and fits a height', async () => {
    // The calling window must be the compact one: switch the driver to it.
    for (const handle of await s.handles()) {
      await s.switchTo(handle);
      if ((await s.url()).includes('win=compact')) break;
    }
    const snapped = await invoke(s, 'snap_to_edge', { mode: 'snap', follow: true });
    assert.ok(['left', 'right', 'top', 'bottom'].includes(snapped.value.edge), JSON.stringify(snapped));
    assert.deepEqual(await invoke(s, 'snap_to_edge', { mode: 'left' }).then((r) => typeof r.error), 'string');
    assert.deepEqual(await invoke(s, 'window_fit_height', { req: { height: 400 } }), { value: null });
    await eventually(() => x11('xwininfo', ['-id', xWindowOf(s.hostPid(), 'compact')]).includes('Height: 400'), 'the fitted height');
  });
});

describe('window frames across a restart', () => {
  it('restores a moved task window where the user left it', async () => {
    const sandbox = makeSandbox(display.display);
    try {
      let s = await startSession(sandbox);
      await bootOutcome(s);
      await invoke(s, 'window_open', request('task', 'kept'));
      const id = await shown(s, 'task-kept');
      x11('xdotool', ['windowmove', '--sync', id, '200', '150']);
      const moved = originOf(id);
      // The host ends while answering, so the driver's call may fail.
      await invoke(s, 'app_quit', {}).catch(() => null);
      const file = join(sandbox.env.XDG_CONFIG_HOME, 'io.nivora.desktop', 'window-state.json');
      await eventually(() => existsSync(file), 'the window-state file');
      const saved = JSON.parse(readFileSync(file, 'utf8'))['task-kept'];
      assert.deepEqual({ x: saved.x, y: saved.y }, moved);
      assert.ok(Number.isInteger(saved.width) && Number.isInteger(saved.height));
      await s.stop();

      s = await startSession(sandbox);
      await bootOutcome(s);
      assert.deepEqual((await invoke(s, 'window_open', request('task', 'kept'))).value, { label: 'task-kept', created: true });
      const back = originOf(await shown(s, 'task-kept'));
      assert.deepEqual(back, moved);
      await s.stop();
    } finally {
      sandbox.remove();
    }
  });

  it('refuses extra windows in safe mode but still brings main forward', async () => {
    const sandbox = makeSandbox(display.display);
    try {
      const s = await startSession(sandbox, {}, ['--safe-mode']);
      const refused = await invoke(s, 'window_open', request('task', 'a'));
      assert.deepEqual(refused.error, { code: 'safeMode', message: 'window_open: extra windows are off in safe mode' });
      assert.deepEqual((await invoke(s, 'window_open', request('main'))).value, { label: 'main', created: false });
      await s.stop();
    } finally {
      sandbox.remove();
    }
  });
});

describe('a docked compact window', () => {
  it('goes back to its nearest edge after a move, and opens there after a restart', async () => {
    const sandbox = makeSandbox(display.display);
    let s;
    try {
      s = await startSession(sandbox);
      await bootOutcome(s);
      await invoke(s, 'window_open', request('compact'));
      const id = await shown(s, 'compact');
      await dock(s);
      // Moved away from every edge, nearest to the top: it is put back on the top edge where it was left.
      x11('xdotool', ['windowmove', '--sync', id, '500', '120']);
      await eventually(() => JSON.stringify(originOf(id)) === JSON.stringify({ x: 500, y: 0 }), 'the window back on the top edge')
        .catch(() => assert.fail(`the window is at ${JSON.stringify(originOf(id))}`));
      // Quitting is main's to ask.
      await s.switchTo((await handlesByRole(s)).main);
      await invoke(s, 'app_quit', {}).catch(() => null);
      const file = join(sandbox.env.XDG_CONFIG_HOME, 'io.nivora.desktop', 'window-state.json');
      await eventually(() => existsSync(file), 'the window-state file');
      const saved = JSON.parse(readFileSync(file, 'utf8')).compact;
      assert.deepEqual({ x: saved.x, y: saved.y }, { x: 500, y: 0 });
      await s.stop();

      s = await startSession(sandbox);
      await bootOutcome(s);
      await invoke(s, 'window_open', request('compact'));
      assert.deepEqual(originOf(await shown(s, 'compact')), { x: 500, y: 0 });
    } finally {
      await s?.stop();
      sandbox.remove();
    }
  });
});

describe('role windows at GDK_SCALE=2', () => {
  it('opens them at their logical sizes in twice the pixels, inside the screen', async () => {
    const sandbox = makeSandbox(display.display);
    let s;
    try {
      s = await startSession(sandbox, { GDK_SCALE: '2' });
      await bootOutcome(s);
      await invoke(s, 'window_open', request('task', 'a'));
      const task = frameOf(display.display, await shown(s, 'task-a'));
      // 520 logical px wide; 780 high does not fit the 500 logical px of the screen, so it is cut to the screen.
      assert.equal(task.width, 1040, JSON.stringify(task));
      assert.ok(task.y >= 0 && task.y + task.height <= 1000, JSON.stringify(task));
      await invoke(s, 'window_open', request('timer', null, { focus: false }));
      // 300 logical px wide, 24 logical px from the work area's right edge.
      const id = await shown(s, 'timer');
      await eventually(() => {
        const timer = frameOf(display.display, id);
        return timer.width === 600 && timer.x + timer.width === 1600 - 48;
      }, 'the timer window 600 px wide, 48 px from the right edge').catch(() => assert.fail(JSON.stringify(frameOf(display.display, id))));
    } finally {
      await s?.stop();
      sandbox.remove();
    }
  });
});

describe('role windows inside a work area with margins', () => {
  const margins = { top: 60, bottom: 40, left: 100, right: 80 };
  const area = { x: 100, y: 60, right: 1600 - 80, bottom: 1000 - 40 };
  let boxed;
  let folder;
  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'nivora-openbox-'));
    const rc = readFileSync('/etc/xdg/openbox/rc.xml', 'utf8').replace(/<margins>[\s\S]*?<\/margins>/,
      `<margins>${Object.entries(margins).map(([side, px]) => `<${side}>${px}</${side}>`).join('')}</margins>`);
    writeFileSync(join(folder, 'rc.xml'), rc);
    boxed = await startDisplay({ openboxConfig: join(folder, 'rc.xml') });
    const workArea = () => execFileSync('xprop', ['-root', '_NET_WORKAREA'], { env: { ...process.env, DISPLAY: boxed.display }, encoding: 'utf8' });
    await eventually(() => workArea().includes('100, 60, 1420, 900'), 'the work area shrunk by the margins');
  });
  after(async () => {
    await boxed?.stop();
    rmSync(folder, { recursive: true, force: true });
  });

  it('places a task window and docks the compact window within the work area', async () => {
    const sandbox = makeSandbox(boxed.display);
    const on = (tool, args) => execFileSync(tool, args, { env: { ...process.env, DISPLAY: boxed.display }, encoding: 'utf8' });
    const windowOf = (s, label) => eventually(() => xWindowByRole(boxed.display, s.hostPid(), label), `the window ${label} on screen`);
    const inside = (f) => f.x >= area.x && f.y >= area.y && f.x + f.width <= area.right && f.y + f.height <= area.bottom;
    let s;
    try {
      s = await startSession(sandbox);
      await bootOutcome(s);
      // Main pushed into the top-left corner, past the margins: a task window centred on it is kept inside.
      on('xdotool', ['windowmove', '--sync', await windowOf(s, 'main'), '0', '0']);
      await invoke(s, 'window_open', request('task', 'a'));
      const task = frameOf(boxed.display, await windowOf(s, 'task-a'));
      assert.ok(inside(task), JSON.stringify(task));
      // The docked compact window moved out of the work area goes to the area's edge, not the screen's.
      await invoke(s, 'window_open', request('compact'));
      const id = await windowOf(s, 'compact');
      await dock(s);
      on('xdotool', ['windowmove', '--sync', id, '10', '10']);
      await eventually(() => {
        const f = frameOf(boxed.display, id);
        return f.x === area.x && f.y === area.y;
      }, 'the compact window on the work area\'s top edge').catch(() => assert.fail(JSON.stringify(frameOf(boxed.display, id))));
    } finally {
      await s?.stop();
      sandbox.remove();
    }
  });
});
