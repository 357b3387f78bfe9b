// Bulk completion on "All lists" in the real WebKit, over a seeded store (size
// by BENCH_LISTS x BENCH_PER_LIST, 5 x 2,000 by default): one task's completion,
// then every drawn row of one list's group (the others folded) picked with
// "Select all" and completed with "Mark done", then every row of every group.
// Each is timed from the click to the frame after the counts line reads the new
// open count ("painted"), and to the selection bar leaving once the batch is
// committed and read back ("settled"). Aim: linear, the 2,000 under a second.
// The store is put back with the runner's undo between steps.
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host
//      && node bench/results/bulk-done.mjs [runs]
import { eventually, makeSandbox, startDisplay } from '../../e2e/harness.mjs';
import { median, pageJob, seededSession } from '../webkit-jobs.mjs';

const runs = Number(process.argv[2] ?? 3);
const LISTS = Number(process.env.BENCH_LISTS ?? 5);
const PER_LIST = Number(process.env.BENCH_PER_LIST ?? 2000);

// From a click until the frame after the counts line reads args[1] open, then until args[2] (a selector) is gone.
const DONE = `const [selector, open, goneSel] = args;
  const counts = () => document.querySelector('.results-page .ws-counts')?.textContent ?? '';
  const start = performance.now();
  document.querySelector(selector).click();
  let painted = 0;
  await new Promise((done) => {
    const check = () => {
      if (painted === 0 && counts().startsWith(open + ' open')) {
        requestAnimationFrame(() => {
          painted = performance.now() - start;
          check();
        });
        return;
      }
      if (painted > 0 && (goneSel === null || document.querySelector(goneSel) === null)) return done();
      requestAnimationFrame(check);
    };
    check();
  });
  return [painted, performance.now() - start];`;

const OPEN_NOW = `const text = document.querySelector('.results-page .ws-counts')?.textContent ?? '';
  return Number(text.split(' open')[0].replace(/[^0-9]/g, ''));`;

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
const s = await seededSession(sandbox, LISTS, PER_LIST);
const job = pageJob(s);
const fmt = (n) => n.toLocaleString('en-US');
const groups = Array.from({ length: LISTS }, (_, i) => `l${i}`);

async function openCount() {
  return eventually(async () => {
    const n = await s.exec(OPEN_NOW);
    return Number.isFinite(n) && n > 0 ? n : null;
  }, 'the counts line');
}

async function waitOpen(n) {
  await eventually(async () => (await s.exec(OPEN_NOW)) === n, `${n} open`);
}

// Waits until the runner has committed and read back what it holds, and two frames have passed.
async function settle() {
  await s.exec(`return globalThis.__NIVORA_AUTOMATION__.app.commands.flush().then(() => true, () => true)
    .then(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true)))))`);
}

async function undo(expectOpen) {
  await s.exec('return globalThis.__NIVORA_AUTOMATION__.app.commands.undo().then(() => true)');
  await waitOpen(expectOpen);
  await settle();
}

// Folds (or unfolds) every group but the first, as a person clicks their heads.
async function fold(folded) {
  for (const id of groups.slice(1)) {
    const open = await s.exec(`return document.querySelector('[data-group="${id}"] .results-group__head')?.getAttribute('aria-expanded') === 'true'`);
    if (open === folded) await s.click(`[data-group="${id}"] .results-group__head`);
    await eventually(async () => (await s.exec(`return document.querySelector('[data-group="${id}"] .results-group__head').getAttribute('aria-expanded')`)) === String(!folded), `group ${id} ${folded ? 'folded' : 'open'}`);
  }
}

async function pickAll(n) {
  await s.exec('document.querySelector(\'.results-page [data-act="selectMode"]\').click();');
  await eventually(() => s.exec('return document.querySelector(\'[data-act="bulkAll"]\') !== null'), 'the selection bar');
  await s.exec('document.querySelector(\'[data-act="bulkAll"]\').click();');
  await eventually(() => s.exec('return document.querySelector(".results-bar .selection-bar__count")?.textContent.startsWith(arguments[0])', [fmt(n)]), `${n} rows picked`);
}

const results = { one: [], some: [], all: [], picked: [0, 0] };
try {
  await eventually(() => s.exec('return document.querySelector(\'.nav-item[data-arg="workspace"]\') !== null').catch(() => false), 'the shell');
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById("nav-all") !== null'), 'the sidebar');
  await s.click('#nav-all');
  await eventually(() => s.exec('return document.querySelector(".results-page .task-row") !== null'), 'All lists');
  for (let r = 0; r < runs; r++) {
    // One task of the second group, so the first keeps all its rows.
    let open = await openCount();
    results.one.push(await job(DONE, [`[data-group="${groups[1] ?? groups[0]}"] .task-row .task-check`, fmt(open - 1), null]));
    open -= 1;
    await waitOpen(open);
    await settle();
    await fold(true);
    const some = await s.exec(`return document.querySelectorAll('[data-group="${groups[0]}"] .task-row').length > 0 ? ${PER_LIST} : 0`);
    await pickAll(some);
    await settle();
    results.some.push(await job(DONE, ['[data-act="bulkDone"]', fmt(open - some), '.results-bar']));
    results.picked[0] = some;
    await undo(open);
    await fold(false);
    await pickAll(open);
    await settle();
    results.all.push(await job(DONE, ['[data-act="bulkDone"]', '0', '.results-bar']));
    results.picked[1] = open;
    await undo(open);
  }
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
const line = (label, xs) => {
  const painted = xs.map(([p]) => p);
  const settled = xs.map(([, t]) => t);
  return `  ${label.padEnd(30)} painted min ${Math.min(...painted).toFixed(0)} / median ${median(painted).toFixed(0)} ms, settled min ${Math.min(...settled).toFixed(0)} / median ${median(settled).toFixed(0)} ms`;
};
const ratio = (xs) => median(xs.map(([p]) => p)) / median(results.one.map(([p]) => p));
console.log(`Bulk completion on All lists over a store of ${LISTS * PER_LIST} tasks, ${runs} runs (click to painted counts; to the bar gone after the commit):`);
console.log(line('one task', results.one));
console.log(line(`${results.picked[0]} picked (one group)`, results.some));
console.log(line(`${results.picked[1]} picked (every open task)`, results.all));
console.log(`  ratio of painted medians       ${results.picked[0]}: ${ratio(results.some).toFixed(1)}x, ${results.picked[1]}: ${ratio(results.all).toFixed(1)}x (aim: linear, ${results.picked[0]} under a second)`);
