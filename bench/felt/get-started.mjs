// "Get started" on a first start, key to the workspace painted: with sample
// projects (B) against starting empty (A). Each run is a fresh data root on
// its side's own X display, walked untimed to the last step of the wizard;
// Return on the focused "Get started" button goes through XTest, and the
// main window's place is watched until it has been still for 1.5 s showing
// more than a blank window. The sides take turns. The last looks are saved
// as build/e2e/felt-get-started-*.png.
// Run: node bench/felt/get-started.mjs [runs]
import { join } from 'node:path';
import { artifacts, eventually, frameOf, makeSandbox, startDisplay, startSession } from '../../e2e/harness.mjs';
import { largestWindow, xdotool } from '../../e2e/pointer.mjs';
import { helpers, ppmToPng, ratioLine, SCREEN, watchScreen } from './screen.mjs';

const runs = Number(process.argv[2] ?? 7);
const { watch } = helpers();
const ENV = { LANG: 'en_US.UTF-8', LANGUAGE: '', LC_ALL: '', NIVORA_E2E_ONBOARDING: '1' };
const TITLE = 'return document.querySelector("#onb-title")?.textContent ?? null;';

/** A fresh first start on `display`, at the start step with `start` chosen and "Get started" focused. */
async function atLastStep(display, start) {
  const sandbox = makeSandbox(display.display);
  const s = await startSession(sandbox, ENV);
  for (const title of ['Choose your language', 'Choose how Nivora looks', 'Where should your data live?']) {
    await eventually(async () => (await s.exec(TITLE)) === title, `the step "${title}"`, 60_000);
    await s.click('[data-act="onbContinue"]');
  }
  await eventually(async () => (await s.exec(TITLE)) === 'How do you want to start?', 'the start step', 60_000);
  await s.click(`[data-act="onbStart"][data-arg="${start}"]`);
  const main = largestWindow(display.display, ['--name', 'Nivora']);
  xdotool(display.display, ['windowactivate', '--sync', main]);
  xdotool(display.display, ['mousemove', String(SCREEN.width - 5), String(SCREEN.height - 5)]);
  await s.exec('document.querySelector(\'[data-act="onbContinue"]\').focus();');
  const f = frameOf(display.display, main);
  const x = Math.max(0, f.x);
  const y = Math.max(0, f.y);
  const rect = { x, y, width: Math.min(SCREEN.width - x, f.width), height: Math.min(SCREEN.height - y, f.height) };
  return { s, sandbox, rect };
}

/** One side: its display, and a timed "Get started" on a fresh start each call. */
async function side(start) {
  const display = await startDisplay();
  return {
    async run(i) {
      const { s, sandbox, rect } = await atLastStep(display, start);
      try {
        const save = i === 0 ? join(artifacts, `felt-get-started-${start}.ppm`) : null;
        const result = await watchScreen(watch, display.display, rect, { key: 'Return', step: 2, minPixels: 40, ink: 50, quiet: 1500, timeout: 120_000, settle: 10_000, save }).done;
        if (save) ppmToPng(save);
        if (result.timedOut) throw new Error('the screen never settled after "Get started"');
        // Checked after the watch: the wizard is gone and the start was made.
        const shown = await s.exec('return document.querySelector(".onb") === null && document.querySelector("nav.sidenav") !== null;');
        if (!shown) throw new Error('the workspace is not shown after "Get started"');
        return result.final;
      } finally {
        await s.stop();
        sandbox.remove();
      }
    },
    stop: () => display.stop(),
  };
}

const figures = { a: [], b: [] };
const a = await side('empty');
const b = await side('sample');
try {
  for (let i = 0; i < runs; i++) {
    for (const which of i % 2 === 0 ? ['a', 'b'] : ['b', 'a']) figures[which].push(await (which === 'a' ? a : b).run(i));
  }
  console.log(`"Get started" to the workspace's last look, ${runs} each, min / median; A starting empty, B with sample projects`);
  console.log(ratioLine('get started', figures.a, figures.b, 'ms'));
} finally {
  await a.stop();
  await b.stop();
}
