// A task window, key to its editor painted: Return on the side panel's
// "open in a window" button of the main window (B), against Return in a bare
// WebKitGTK window that opens one more window of a small page on its running
// context (A). Each runs on its own X display; the keys go by turns. Both are
// timed from the key (sent through XTest) on the new window's place on the
// screen, learnt from an untimed open first. The task window is timed until
// that place shows the editor as the untimed open drew it (taken once the
// page said its editor was there and the splash gone: the splash can stand
// still for seconds), within 5 % of its pixels (two opens of one task differ
// in about 2 %, the splash in most); the bare window until its place is still
// for three seconds once covered by more than a blank page.
// So a window mapped black or blank before its page paints counts until the
// page shows. The looks are saved as build/e2e/felt-window-*.png.
// Run: node bench/felt/task-window.mjs [runs]
import { spawn } from 'node:child_process';
import { existsSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { artifacts, eventually, frameOf, handlesByRole, killTree, makeSandbox, SPLASH_GONE, startDisplay, withTaskWindow } from '../../e2e/harness.mjs';
import { largestWindow, xdotool } from '../../e2e/pointer.mjs';
import { seededSession } from '../webkit-jobs.mjs';
import { grabScreen, helpers, ppmToPng, ratioLine, SCREEN, watchScreen } from './screen.mjs';

const runs = Number(process.argv[2] ?? 7);
const { watch, bare } = helpers();
const visible = (display, pid) => xdotool(display, ['search', '--onlyvisible', '--pid', String(pid)]).split('\n').filter(Boolean);

/** The screen rectangle of the window of `pid` that `open()` brings, opened untimed once. */
async function placeOfNew(display, pid, open) {
  const before = new Set(visible(display, pid));
  await open();
  const id = await eventually(() => visible(display, pid).find((w) => !before.has(w)), 'the new window');
  await new Promise((ok) => setTimeout(ok, 3000));
  const f = frameOf(display, id);
  const x = Math.max(0, f.x);
  const y = Math.max(0, f.y);
  return { x, y, width: Math.min(SCREEN.width - x, f.width), height: Math.min(SCREEN.height - y, f.height) };
}
const away = (display) => xdotool(display, ['mousemove', String(SCREEN.width - 5), String(SCREEN.height - 5)]);

/**
 * Key to the look `until` (a picture of the window drawn, within 5 % of its
 * samples), or without it to the last look (still for three seconds once
 * the window covers the place and shows more than a blank page).
 */
async function lastLook(display, rect, { save = null, until = null } = {}) {
  const within = until ? Math.round((rect.width / 2) * (rect.height / 2) * 0.05) : 40;
  const result = await watchScreen(watch, display, rect, { key: 'Return', step: 2, minPixels: within, ink: 50, cover: 0.5, quiet: 3000, timeout: 120_000, settle: 10_000, save, until }).done;
  if (save) ppmToPng(save);
  if (result.timedOut) throw new Error('the screen never settled after the key');
  return result.final;
}

/** The program's main window on a small store, a task's side panel open. */
async function program() {
  const display = await startDisplay();
  const sandbox = makeSandbox(display.display);
  const s = await seededSession(sandbox, 1, 100);
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById("nav-l0") !== null'), 'the seeded list');
  await s.click('#nav-l0');
  await eventually(() => s.exec('return document.querySelector(\'.ws-list__body [data-task-id="t0_0"]\') !== null'), 'the rows');
  const main = largestWindow(display.display, ['--name', 'Nivora']);
  const ready = async () => {
    // The panel closes when its task goes to a window: the row opens it again.
    await eventually(async () => {
      if (await s.exec('return document.querySelector(\'.app-panel [data-act="openTaskWindow"]\') !== null')) return true;
      await s.click('.ws-list__body [data-task-id="t0_0"] .task-row__title').catch(() => undefined);
      return false;
    }, 'the side panel', 30_000);
    xdotool(display.display, ['windowactivate', '--sync', main]);
    away(display.display);
    await s.exec('document.querySelector(\'.app-panel [data-act="openTaskWindow"]\').focus();');
  };
  const drawn = join(artifacts, 'felt-window-app.ppm');
  let place = null;
  const close = async () => {
    await s.switchTo((await withTaskWindow(s)).task);
    await eventually(() => s.exec(`return document.querySelector(".task-win .editor-title__input") !== null && ${SPLASH_GONE}`).catch(() => false), 'the editor in the window', 120_000);
    if (!existsSync(drawn)) {
      // The editor drawn and still: the look every timed open waits for (the splash can stand still for seconds).
      await s.execAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(null)));');
      await new Promise((ok) => setTimeout(ok, 2000));
      grabScreen(watch, display.display, place, drawn);
      ppmToPng(drawn);
    }
    // Closed as a person does, from its own keyboard focus.
    xdotool(display.display, ['key', 'ctrl+w']);
    await eventually(async () => !(await handlesByRole(s)).task, 'the task window closed', 30_000);
    await s.switchTo((await handlesByRole(s)).main);
  };
  rmSync(drawn, { force: true });
  place = await placeOfNew(display.display, s.hostPid(), async () => {
    await ready();
    xdotool(display.display, ['key', 'Return']);
  });
  await close();
  return {
    async open() {
      await ready();
      const ms = await lastLook(display.display, place, { until: drawn });
      await close();
      return ms;
    },
    async stop() {
      await s.stop();
      await display.stop();
      sandbox.remove();
    },
  };
}

/** The bare program's first window, shown. */
async function baseline() {
  const display = await startDisplay();
  const sandbox = makeSandbox(display.display);
  const child = spawn(bare, ['--open-on-key'], { env: sandbox.env, stdio: ['ignore', 'pipe', 'ignore'] });
  await new Promise((ok) => child.stdout.on('data', (c) => String(c).includes('shown') && ok()));
  const first = await eventually(() => largestWindow(display.display, ['--pid', String(child.pid)]), 'the bare window');
  const shown = visible(display.display, child.pid).length;
  const ready = () => {
    xdotool(display.display, ['windowactivate', '--sync', first]);
    away(display.display);
  };
  const close = async () => {
    // A key in the new window closes it.
    xdotool(display.display, ['key', 'Escape']);
    await eventually(() => visible(display.display, child.pid).length === shown, 'the bare window closed');
  };
  const place = await placeOfNew(display.display, child.pid, async () => {
    ready();
    xdotool(display.display, ['key', 'Return']);
  });
  await close();
  return {
    async open(i) {
      ready();
      const ms = await lastLook(display.display, place, { save: i === 0 ? join(artifacts, 'felt-window-bare.ppm') : null });
      await close();
      return ms;
    },
    async stop() {
      await killTree(child.pid);
      await display.stop();
      sandbox.remove();
    },
  };
}

const figures = { a: [], b: [] };
const a = await baseline();
let b = null;
try {
  b = await program();
  for (let i = 0; i < runs; i++) {
    for (const side of i % 2 === 0 ? ['a', 'b'] : ['b', 'a']) figures[side].push(await (side === 'a' ? a : b).open(i));
  }
  console.log(`key to a new window's last look, ${runs} each, min / median; A a bare WebKitGTK window, B a task window with its editor`);
  console.log(ratioLine('task window', figures.a, figures.b, 'ms', '≤ 2'));
} finally {
  await a.stop();
  await b?.stop();
}
