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
  const [win] = windowId ? [windowId] : xdotool(display, ['search', '--onlyvisible', '--name', windowName]).split('\n').filter(Boolean);
  // A small window may not reach the default probe point: probe at its centre.
  const offset = await pageOffset(s, display, win, windowId ? centreOf(display, windowId) : undefined);
  const rect = await s.exec('const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.left + r.width * arguments[2], y: r.top + r.height * arguments[1] };', [css, fy, fx]);
  return { x: Math.round(offset[0] + rect.x), y: Math.round(offset[1] + rect.y) };
}

/** The page's offset on screen, read from a real pointer move over X window `win`. */
/** The centre of X window `win` on the screen. */
function centreOf(display, win) {
  const geo = Object.fromEntries(xdotool(display, ['getwindowgeometry', '--shell', String(win)]).trim().split('\n').map((line) => line.split('=')));
  return { x: Number(geo.X) + Math.round(Number(geo.WIDTH) / 2), y: Number(geo.Y) + Math.round(Number(geo.HEIGHT) / 2) };
}

export async function pageOffset(s, display, win, at = { x: 400, y: 400 }) {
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
    xdo(['mousemove', String(at.x + (step % 2) * 3), String(at.y + (step % 3))]);
    await sleep(50);
    return null;
  }, 'the page offset on screen', 30000);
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
