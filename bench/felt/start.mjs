// Start to the UI drawn, and memory once drawn: the program on an empty store
// (B) against a bare WebKitGTK window loading a small page (A), by turns in
// one run on one X display. Each start is timed from the fork until the whole
// screen shows the program's drawn look (within a blinking caret's noise).
// That look is taken first from an untimed start left alone until the screen
// stays still for three seconds showing more than a blank window, and saved as build/e2e/felt-start-*.png to
// check: a window mapped before its page has drawn, or a view drawn in steps,
// counts until the last step. Memory is the proportional set size (PSS) of the
// whole process tree at that moment: the host, the network process and every
// web process. BENCH_START_BINARY picks the program (default: the shipped
// build, `nivora`); BENCH_START_TASKS seeds the store with that many tasks.
// Beside them it prints the size of the shipped page's entry script
// (build/web, what `nivora` embeds; BENCH_START_WEB names another build's
// folder), which every window parses before it draws.
// Run: node bench/felt/start.mjs [runs]
import { join } from 'node:path';
import { artifacts, binary, killTree, makeSandbox, startDisplay } from '../../e2e/harness.mjs';
import { seedLists } from '../webkit-jobs.mjs';
import { entryChunk, entryChunkLine } from './entry-chunk.mjs';
import { helpers, ppmToPng, ratioLine, SCREEN, treePss, watchScreen } from './screen.mjs';

const runs = Number(process.argv[2] ?? 7);
const program = process.env.BENCH_START_BINARY ?? join(binary, '..', 'nivora');
const TASKS = Number(process.env.BENCH_START_TASKS ?? 0);
const { watch, bare } = helpers();
const WHOLE = { x: 0, y: 0, width: SCREEN.width, height: SCREEN.height };
const chunk = entryChunk(process.env.BENCH_START_WEB ?? join(artifacts, '..', 'web'));

/** One start of `argv` under `env`: ms to the last look, and the tree's PSS then. */
async function once(display, argv, env, save = null) {
  const run = watchScreen(watch, display, WHOLE, { exec: argv, env, step: 2, minPixels: 40, quiet: 3000, ink: 50, timeout: 120_000, settle: 10_000, save });
  const pid = await run.pid;
  try {
    const result = await run.done;
    if (save) ppmToPng(save);
    if (result.timedOut) throw new Error(`${argv[0]} never settled on the screen`);
    if (process.env.BENCH_VERBOSE) console.log(argv[0], JSON.stringify(result));
    return { ms: result.final, ...treePss(pid) };
  } finally {
    await killTree(pid);
  }
}

const display = await startDisplay();
// One store for every start of the program: the first start makes it.
const appBox = makeSandbox(display.display);
const bareBox = makeSandbox(display.display);
const looks = { a: join(artifacts, 'felt-start-bare.ppm'), b: join(artifacts, 'felt-start-app.ppm') };
const figures = { a: [], b: [] };
try {
  await once(display.display, [program], appBox.env);
  if (TASKS > 0) seedLists(join(appBox.data, 'nivora.db'), Math.ceil(TASKS / 2000), Math.min(TASKS, 2000));
  for (let i = 0; i < runs; i++) {
    const a = ['a', [bare], bareBox];
    const b = ['b', [program], appBox];
    for (const [side, argv, box] of i % 2 === 0 ? [a, b] : [b, a]) figures[side].push(await once(display.display, argv, box.env, i < 2 ? looks[side] : null));
  }
} finally {
  await display.stop();
  appBox.remove();
  bareBox.remove();
}
const processes = (xs) => [...new Set(xs.map((x) => x.processes))].join('/');
const store = TASKS > 0 ? `${TASKS} tasks` : 'an empty store';
console.log(`start, ${runs} each, min / median; A bare WebKitGTK window (${processes(figures.a)} processes), B ${program.split('/').at(-1)} on ${store} (${processes(figures.b)} processes)`);
console.log(ratioLine('start to UI drawn', figures.a.map((x) => x.ms), figures.b.map((x) => x.ms), 'ms', '≤ 1.3'));
console.log(ratioLine('PSS of the tree once drawn', figures.a.map((x) => x.mib), figures.b.map((x) => x.mib), 'MiB', '≤ 1.3'));
console.log(entryChunkLine(chunk));
