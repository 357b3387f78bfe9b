// Role windows on the real host under openbox: open, cascade, reopen,
// keep-on-top as the window manager sees it, safe mode, and a frame that
// survives a restart through the window-state file.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { bootOutcome, eventually, invoke, makeSandbox, startDisplay, startSession, xWindowOf as xWindowOfOn } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const x11 = (tool, args) => execFileSync(tool, args, { env: { ...process.env, DISPLAY: display.display }, encoding: 'utf8' });

/** The X window of the host's window `label` (its WM_WINDOW_ROLE), or null. */
const xWindowOf = (pid, label) => xWindowOfOn(display.display, pid, label);

/** The frame's top-left corner on the root window. */
function originOf(id) {
  const info = x11('xwininfo', ['-id', id]);
  const at = (key) => Number(new RegExp(`${key}:\\s+(-?\\d+)`).exec(info)[1]);
  return { x: at('Absolute upper-left X'), y: at('Absolute upper-left Y') };
}

const request = (role, id, extra = {}) => ({ req: { role, ...(id ? { id } : {}), title: `${role} ${id ?? ''}`, focus: true, uiDir: 'ltr', ...extra } });

async function shown(s, label) {
  return eventually(() => xWindowOf(s.hostPid(), label), `the window ${label} on screen`);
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
