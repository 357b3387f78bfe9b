// A real mouse under the X server: where an element sits on the screen, and
// drags in small steps so the toolkit sees the motion.
import { execFileSync } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';
import { eventually } from './harness.mjs';

export function xdotool(display, args) {
  return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' });
}

/**
 * The screen point at the fractions `fx` across and `fy` down the element
 * matching `css` in the window that `windowName` (an xdotool search) finds.
 */
export async function screenPoint(s, display, css, { fx = 1 / 3, fy = 0.5, windowName = 'Nivora', windowId = null } = {}) {
  await s.exec('document.querySelector(arguments[0]).scrollIntoView({ block: "nearest" });', [css]);
  const win = windowId ?? largestWindow(display, ['--name', windowName]);
  const offset = await pageOffset(s, display, win);
  const rect = await s.exec('const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.left + r.width * arguments[2], y: r.top + r.height * arguments[1] };', [css, fy, fx]);
  return { x: Math.round(offset[0] + rect.x), y: Math.round(offset[1] + rect.y) };
}

/** The page's offset on screen, read from a real pointer move over X window `win`. */
export async function pageOffset(s, display, win) {
  const xdo = (args) => xdotool(display, args);
  await s.exec('window.__offset = null; document.addEventListener("mousemove", (e) => { window.__offset = [e.screenX - e.clientX, e.screenY - e.clientY]; }, { once: true });');
  if (win) xdo(['windowactivate', '--sync', win]);
  // A motion the toolkit coalesces or takes before the window is active reaches no page: move again until one lands.
  let step = 0;
  return eventually(async () => {
    const found = await s.exec('return window.__offset');
    if (found) return found;
    step += 1;
    if (win && step % 4 === 0) xdo(['windowactivate', '--sync', win]);
    // A drag the toolkit began on a synthetic click holds the pointer until it ends: Escape cancels it.
    if (step % 40 === 0) xdo(['key', 'Escape']);
    const [x, y] = win ? windowPoint(display, win, step) : [400, 400];
    xdo(['mousemove', String(x + (step % 2) * 3), String(y + (step % 3))]);
    await sleep(50);
    return null;
  }, 'the page offset on screen', 30000);
}

/**
 * The largest visible X window an xdotool search finds: the toolkit keeps a
 * 1×1 window off screen under the program's name, which a pointer never reaches.
 */
export function largestWindow(display, searchArgs) {
  const found = xdotool(display, ['search', '--onlyvisible', ...searchArgs]).split('\n').filter(Boolean);
  const area = (win) => {
    const shell = windowShell(display, win);
    return Number(shell.WIDTH) * Number(shell.HEIGHT);
  };
  return found.map((win) => [win, area(win)]).sort((a, b) => b[1] - a[1])[0]?.[0];
}

function windowShell(display, win) {
  return Object.fromEntries(xdotool(display, ['getwindowgeometry', '--shell', win]).split('\n').filter(Boolean).map((line) => line.split('=')));
}

/** Points spread over X window `win`, one per step: a small window of another kind may cover any single one. */
function windowPoint(display, win, step) {
  const shell = windowShell(display, win);
  const [fx, fy] = [[0.5, 0.5], [0.25, 0.3], [0.75, 0.3], [0.25, 0.75], [0.75, 0.75]][step % 5];
  return [Number(shell.X) + Math.round(Number(shell.WIDTH) * fx), Number(shell.Y) + Math.round(Number(shell.HEIGHT) * fy)];
}

/**
 * A real mouse drag from `from` to `to`; with `ctrl` the key goes down once
 * the drag runs, as a person does to keep the item. `beforeRelease` runs while
 * the pointer rests on the target, before the button goes up.
 */
export async function mouseDrag(display, from, to, { ctrl = false, beforeRelease = null } = {}) {
  const xdo = (args) => xdotool(display, args);
  xdo(['mousemove', String(from.x), String(from.y)]);
  await sleep(100);
  xdo(['mousedown', '1']);
  if (ctrl) {
    xdo(['mousemove', String(from.x), String(from.y + 8)]);
    await sleep(60);
    xdo(['keydown', 'ctrl']);
  }
  for (let i = 1; i <= 12; i += 1) {
    xdo(['mousemove', String(Math.round(from.x + ((to.x - from.x) * i) / 12)), String(Math.round(from.y + ((to.y - from.y) * i) / 12))]);
    await sleep(60);
  }
  // A few last small moves: the drop target answers the toolkit's position before the release.
  for (const dy of [2, -2, 1]) {
    xdo(['mousemove', String(to.x), String(to.y + dy)]);
    await sleep(150);
  }
  await sleep(400);
  if (beforeRelease) await beforeRelease();
  xdo(['mouseup', '1']);
  if (ctrl) xdo(['keyup', 'ctrl']);
}

/**
 * Drags with the real mouse until `done` holds: under a busy X server the
 * toolkit now and then drops a drag before it starts, and a person would
 * simply drag again. `points` is asked anew each time, as the page may move.
 */
export async function dragUntil(display, points, done, what, { tries = 3, ms = 8000, ...options } = {}) {
  for (let attempt = 1; ; attempt += 1) {
    const { from, to } = await points();
    await mouseDrag(display, from, to, options);
    try {
      return await eventually(done, what, ms);
    } catch (error) {
      if (attempt >= tries) throw error;
    }
  }
}
