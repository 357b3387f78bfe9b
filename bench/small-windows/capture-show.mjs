// Capture-show benchmark: capture_show asked from the main window to the
// capture page's next animation frame, beside a bare WebKitGTK window that
// loaded a trivial page while hidden and is shown (show to its page's next
// frame), under a private Xvfb. Both are shown and hidden `runs` times in
// turns. The capture side is timed on the pages' clocks (performance
// timeOrigin + now, one system clock for both web processes).
// Run after the e2e web UI and a host build with -DNIVORA_BENCH=ON:
//   node bench/small-windows/capture-show.mjs [runs]
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { join } from 'node:path';
import {
  binary, bootOutcome, eventually, handlesByRole, invoke, makeSandbox, startDisplay, startSession, x11On, xWindowOf,
} from '../../e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 9);
const bareProgram = join(binary, '..', '..', 'bench', 'small-windows', 'nivora_bench_bare_show');
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));
const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];

/** The bare window: each `show()` answers the milliseconds to its page's next frame. */
async function bareWindow(env) {
  const child = spawn(bareProgram, [], { env, stdio: ['pipe', 'pipe', 'ignore'] });
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (line) => waiting.shift()?.(line));
  const next = () => new Promise((ok) => waiting.push(ok));
  const expect = async (prefix) => {
    const line = await next();
    if (!line.startsWith(prefix)) throw new Error(`the bare window said "${line}", not "${prefix}"`);
    return line;
  };
  await expect('loaded');
  return {
    async show() {
      child.stdin.write('show\n');
      return Number((await expect('painted')).split(' ')[1]) / 1000;
    },
    async hide() {
      child.stdin.write('hide\n');
      await expect('hidden');
    },
    stop: () => child.kill('SIGKILL'),
  };
}

/** The program: main asks capture_show, the capture page notes its next frame after "capture:shown". */
async function captureWindow(sandbox, display) {
  const s = await startSession(sandbox);
  await bootOutcome(s);
  const handles = await eventually(async () => {
    const h = await handlesByRole(s);
    return h.capture && h.main ? h : null;
  }, 'the hidden capture window', 30000);
  await s.switchTo(handles.capture);
  await eventually(() => s.exec('return globalThis.__NIVORA_IPC__ !== undefined').catch(() => false), 'the capture page');
  await s.exec(`globalThis.__frames = [];
    globalThis.__NIVORA_IPC__.listen('capture:shown', () => requestAnimationFrame(() => globalThis.__frames.push(performance.timeOrigin + performance.now())));`);
  // capture_show answers "main" while main is in front: keep main minimised.
  const mainX = await eventually(() => xWindowOf(display, s.hostPid(), 'main'), 'the main window on screen', 30000);
  x11On(display)('xdotool', ['windowminimize', mainX]);
  let shown = 0;
  return {
    async show() {
      await s.switchTo(handles.main);
      const asked = await s.execAsync(`const done = arguments[arguments.length - 1];
        const t0 = performance.timeOrigin + performance.now();
        globalThis.__NIVORA_IPC__.invoke('capture_show', {}).then((v) => done({ t0, v }), (e) => done({ t0, e: String(e) }));`);
      if (asked.v !== 'capture') throw new Error(`capture_show answered ${JSON.stringify(asked)}`);
      await s.switchTo(handles.capture);
      shown += 1;
      const at = await eventually(() => s.exec('return globalThis.__frames[arguments[0]] ?? null', [shown - 1]), 'the capture page\'s frame');
      return at - asked.t0;
    },
    async hide() {
      await s.switchTo(handles.main);
      const hidden = await invoke(s, 'capture_hide', {});
      if ('error' in hidden) throw new Error(`capture_hide failed: ${JSON.stringify(hidden)}`);
      await eventually(() => xWindowOf(display, s.hostPid(), 'capture') === null, 'the capture window hidden');
    },
    stop: () => s.stop(),
  };
}

const display = await startDisplay();
const sandboxes = [makeSandbox(display.display), makeSandbox(display.display)];
const results = { bare: [], capture: [] };
let bare;
let capture;
try {
  bare = await bareWindow(sandboxes[0].env);
  capture = await captureWindow(sandboxes[1], display.display);
  for (let i = 0; i < runs; i++) {
    // Alternate so that machine noise hits both alike.
    results.bare.push(await bare.show());
    await bare.hide();
    await pause(300);
    results.capture.push(await capture.show());
    await capture.hide();
    await pause(300);
  }
} finally {
  bare?.stop();
  await capture?.stop();
  for (const s of sandboxes) s.remove();
  await display.stop();
}
const line = (name, xs) => `  ${name.padEnd(34)} min ${sorted(xs)[0].toFixed(1)} ms, median ${median(xs).toFixed(1)} ms`;
console.log(`show to the next painted frame, ${runs} runs:`);
console.log(line('bare WebKitGTK window (hidden, loaded)', results.bare));
console.log(line('capture_show to the capture page', results.capture));
console.log(`  ratio of medians ${(median(results.capture) / median(results.bare)).toFixed(2)}x, of minimums ${(sorted(results.capture)[0] / sorted(results.bare)[0]).toFixed(2)}x`);
