// "All lists" in the real WebKit: a seeded store (size by BENCH_LISTS x
// BENCH_PER_LIST), opened from the sidebar and scrolled end to end, frame
// intervals beside the idle frame interval of the same page (aim: p95 at most
// 1.2x, no dropped frame); then every drawn row picked and completed at once,
// click to the painted counts, beside one task's completion in the same run
// (aim: linear, under a second).
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host
//      && node bench/results/all-lists.mjs [runs]
import { bootOutcome, eventually, makeSandbox, REGISTER_FAMILIES, reloadBooted, startDisplay, startSession } from '../../e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 1);
const LISTS = Number(process.env.BENCH_LISTS ?? 5);
const PER_LIST = Number(process.env.BENCH_PER_LIST ?? 2000);

// Seeds the store through the window's own repositories, in batches the plugin takes comfortably.
const SEED = `${REGISTER_FAMILIES}
  const [lists, perList] = args;
  const now = new Date().toISOString();
  const ops = [{ kind: 'list.insert', row: { id: 'empty', title: 'Empty', order: lists } }];
  for (let l = 0; l < lists; l++) ops.push({ kind: 'list.insert', row: { id: 'l' + l, title: 'List ' + l, order: l } });
  await app.repos.apply(ops, { now, origin: 'command' });
  for (let l = 0; l < lists; l++) {
    for (let from = 0; from < perList; from += 200) {
      const batch = [];
      for (let i = from; i < Math.min(perList, from + 200); i++) {
        const id = 't' + l + '_' + i;
        batch.push({ kind: 'task.insert', row: { id, listId: 'l' + l, title: 'Task ' + i + ' of list ' + l, order: i } });
        batch.push({ kind: 'task.setLists', taskId: id, listIds: ['l' + l] });
      }
      await app.repos.apply(batch, { now, origin: 'command' });
    }
  }`;

// Frame intervals of the page: while idle, and while the list body scrolls one step a frame to its end.
const FRAMES = `const mode = args[0];
  const body = document.querySelector('.ws-list__body');
  const times = [];
  await new Promise((done) => {
    const step = (t) => {
      times.push(t);
      if (mode === 'scroll') {
        const before = body.scrollTop;
        body.scrollTop = before + 120;
        if (body.scrollTop === before && times.length > 2) return done();
      } else if (times.length > 120) return done();
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  return times.slice(1).map((t, i) => t - times[i]);`;

// Time from the click on "All lists" until the frame after its page shows rows.
const OPEN = `const start = performance.now();
  document.getElementById('nav-all').click();
  await new Promise((done) => {
    const check = () => {
      if (document.querySelector('.results-page .task-row')) requestAnimationFrame(() => done());
      else requestAnimationFrame(check);
    };
    check();
  });
  return performance.now() - start;`;

// Time from a click until the frame after the counts line reads the given open count.
const DONE = `const [selector, open] = args;
  const start = performance.now();
  document.querySelector(selector).click();
  await new Promise((done) => {
    const check = () => {
      const text = document.querySelector('.results-page .ws-counts')?.textContent ?? '';
      if (text.startsWith(open + ' open')) requestAnimationFrame(() => done());
      else requestAnimationFrame(check);
    };
    check();
  });
  return performance.now() - start;`;

/**
 * Runs an async page body as a job and polls for its answer: WebKitWebDriver
 * ends a waiting async script with an empty error whenever the page reports
 * any error event meanwhile, which a long scroll can raise.
 */
async function job(body, args = []) {
  await s.exec(`globalThis.__benchJob = null;
    const automation = globalThis.__NIVORA_AUTOMATION__;
    (async (args) => { ${body} })(arguments[0]).then((v) => { globalThis.__benchJob = { v }; }, (e) => { globalThis.__benchJob = { e: String(e?.stack ?? e) }; });`, [args]);
  // A page busy with the job may miss a poll; the next one asks again.
  const answer = await eventually(() => s.exec('return globalThis.__benchJob').catch(() => null), 'the page job', 600_000);
  if (answer.e) throw new Error(`in the page: ${answer.e}`);
  return answer.v;
}

const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
const median = (xs) => pct(xs, 0.5);
const total = LISTS * PER_LIST;

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
const s = await startSession(sandbox);

const results = { idleP95: [], scrollP95: [], dropped: [], frames: [], open: [], one: [], all: [] };
try {
  const booted = await bootOutcome(s);
  if (booted.crashed) throw new Error('the window crashed at start');
  await job(SEED, [LISTS, PER_LIST]);
  await reloadBooted(s);
  await eventually(() => s.exec('return document.querySelector(\'.nav-item[data-arg="workspace"]\') !== null').catch(() => false), 'the shell');
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById("nav-all") !== null'), 'the sidebar');
  for (let r = 0; r < runs; r++) {
    await s.click('#nav-empty');
    results.open.push(await job(OPEN));
    const idle = await job(FRAMES, ['idle']);
    const scroll = await job(FRAMES, ['scroll']);
    const idleMedian = median(idle);
    results.idleP95.push(pct(idle, 0.95));
    results.scrollP95.push(pct(scroll, 0.95));
    results.dropped.push(scroll.filter((dt) => dt > idleMedian * 1.5).length);
    results.frames.push(scroll.length);
    await s.exec('document.querySelector(".ws-list__body").scrollTop = 0;');
  }
  // One task's completion, then every other drawn row picked and completed at once.
  // Counts are drawn with the English digit grouping.
  const open = (total - 1).toLocaleString('en-US');
  results.one.push(await job(DONE, ['.results-page .task-row .task-check', open]));
  await s.exec('document.querySelector(\'.results-page [data-act="selectMode"]\').click();');
  await eventually(() => s.exec('return document.querySelector(\'[data-act="bulkAll"]\') !== null'), 'the selection bar');
  await s.exec('document.querySelector(\'[data-act="bulkAll"]\').click();');
  await eventually(() => s.exec('return document.querySelector(".results-bar .selection-bar__count")?.textContent.startsWith(arguments[0])', [open]), 'every row picked');
  results.all.push(await job(DONE, ['[data-act="bulkDone"]', '0']));
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
const idle = median(results.idleP95);
const scroll = median(results.scrollP95);
console.log(`All lists over a store of ${total} tasks, median of ${runs} runs:`);
console.log(`  open from the sidebar        ${median(results.open).toFixed(0)} ms`);
console.log(`  idle frame interval p95      ${idle.toFixed(1)} ms`);
console.log(`  scroll frame interval p95    ${scroll.toFixed(1)} ms over ${median(results.frames)} frames`);
console.log(`  ratio                        ${(scroll / idle).toFixed(2)}x (aim: at most 1.20x)`);
console.log(`  dropped frames (>1.5x idle)  ${median(results.dropped)} (aim: 0)`);
console.log(`completion, click to painted counts:`);
console.log(`  one task                     ${results.one[0].toFixed(0)} ms`);
console.log(`  ${total - 1} picked tasks          ${results.all[0].toFixed(0)} ms (ratio ${(results.all[0] / results.one[0]).toFixed(1)}x for ${total - 1}x the tasks)`);
