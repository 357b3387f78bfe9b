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
 * matching `css`; the page's offset on screen is read from a real pointer
 * move over the window that `windowName` (an xdotool search) finds.
 */
export async function screenPoint(s, display, css, { fx = 1 / 3, fy = 0.5, windowName = 'Nivora' } = {}) {
  const xdo = (args) => xdotool(display, args);
  await s.exec('document.querySelector(arguments[0]).scrollIntoView({ block: "nearest" }); window.__offset = null; document.addEventListener("mousemove", (e) => { window.__offset = [e.screenX - e.clientX, e.screenY - e.clientY]; }, { once: true });', [css]);
  const [win] = xdo(['search', '--onlyvisible', '--name', windowName]).split('\n').filter(Boolean);
  if (win) xdo(['windowactivate', '--sync', win]);
  xdo(['mousemove', '400', '400']);
  await sleep(50);
  xdo(['mousemove', '402', '401']);
  const offset = await eventually(() => s.exec('return window.__offset'), 'the page offset on screen');
  const rect = await s.exec('const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.left + r.width * arguments[2], y: r.top + r.height * arguments[1] };', [css, fy, fx]);
  return { x: Math.round(offset[0] + rect.x), y: Math.round(offset[1] + rect.y) };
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
