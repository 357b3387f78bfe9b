// A diagnostic, not the figure of record: it reads the page's clock or runs without
// WebKit, short of the pixels a person waits for. The figures of record are the
// screen benchmarks in bench/felt/ (`node bench/run.mjs`).
// "All lists" in the real WebKit: a seeded store (size by BENCH_LISTS x
// BENCH_PER_LIST), opened from the sidebar and scrolled end to end, frame
// intervals beside the idle frame interval of the same page (aim: p95 at most
// 1.2x, no dropped frame). Bulk completion is timed by bulk-done.mjs.
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host
//      && node bench/results/all-lists.mjs [runs]
import { eventually, makeSandbox, startDisplay } from '../../e2e/harness.mjs';
import { floorFigures, floorLines, floorScript } from '../scroll-floor.mjs';
import { FRAMES, median, pageJob, pct, seededSession, SPLIT_FRAMES } from '../webkit-jobs.mjs';

const runs = Number(process.argv[2] ?? 1);
const LISTS = Number(process.env.BENCH_LISTS ?? 5);
const PER_LIST = Number(process.env.BENCH_PER_LIST ?? 2000);
// At 10,000 rows one scroll end to end takes longer than a page job may run on a loaded machine: BENCH_SCROLL_FRAMES caps it.
const SCROLL_FRAMES = process.env.BENCH_SCROLL_FRAMES === undefined ? null : Number(process.env.BENCH_SCROLL_FRAMES);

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

const total = LISTS * PER_LIST;

// The same rows without the app, in the same WebKit: every row of one list, and a window moved by hand.
const FLOOR = floorScript('.ws-list__body');

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
const s = await seededSession(sandbox, LISTS, PER_LIST);
const job = pageJob(s);

const results = { idleP95: [], scrollP95: [], dropped: [], frames: [], open: [], rendered: [], quiet: [], commits: [], floorFull: [], floorWindowed: [] };
try {
  await eventually(() => s.exec('return document.querySelector(\'.nav-item[data-arg="workspace"]\') !== null').catch(() => false), 'the shell');
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById("nav-all") !== null'), 'the sidebar');
  for (let r = 0; r < runs; r++) {
    await s.click('#nav-empty');
    results.open.push(await job(OPEN));
    const idle = await job(FRAMES, ['idle']);
    const scroll = await job(FRAMES, ['scroll', SCROLL_FRAMES]);
    const idleMedian = median(idle);
    results.idleP95.push(pct(idle, 0.95));
    results.scrollP95.push(pct(scroll, 0.95));
    results.dropped.push(scroll.filter((dt) => dt > idleMedian * 1.5).length);
    results.frames.push(scroll.length);
    await s.exec('document.querySelector(".ws-list__body").scrollTop = 0;');
    // Where the time goes: frames that rendered rows against frames where only the scroller moved.
    const split = await job(SPLIT_FRAMES, [SCROLL_FRAMES]);
    results.rendered.push(...split.frames.filter(([, changed]) => changed).map(([dt]) => dt));
    results.quiet.push(...split.frames.filter(([, changed]) => !changed).map(([dt]) => dt));
    results.commits.push(...split.commits);
    await s.exec('document.querySelector(".ws-list__body").scrollTop = 0;');
    results.floorFull.push(floorFigures(await job(FLOOR, ['full', PER_LIST, SCROLL_FRAMES])));
    results.floorWindowed.push(floorFigures(await job(FLOOR, ['windowed', total, SCROLL_FRAMES])));
  }
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
const idle = median(results.idleP95);
const scroll = median(results.scrollP95);
console.log(`All lists over a store of ${total} tasks, median of ${runs} runs${SCROLL_FRAMES === null ? '' : `, scrolls capped at ${SCROLL_FRAMES} frames`}:`);
console.log(`  open from the sidebar        ${median(results.open).toFixed(0)} ms`);
console.log(`  idle frame interval p95      ${idle.toFixed(1)} ms`);
console.log(`  scroll frame interval p95    ${scroll.toFixed(1)} ms over ${median(results.frames)} frames`);
console.log(`  ratio                        ${(scroll / idle).toFixed(2)}x (aim: at most 1.20x)`);
console.log(`  dropped frames (>1.5x idle)  ${median(results.dropped)} (aim: 0)`);
console.log(floorLines(`${PER_LIST} bare rows`, results.floorFull));
console.log(floorLines(`${total} bare rows windowed`, results.floorWindowed));
const share = results.rendered.length / Math.max(1, results.rendered.length + results.quiet.length);
const p95Of = (xs) => (xs.length === 0 ? NaN : pct(xs, 0.95));
console.log(`  frames that rendered rows    ${(share * 100).toFixed(0)}%, p95 ${p95Of(results.rendered).toFixed(1)} ms; the others p95 ${p95Of(results.quiet).toFixed(1)} ms`);
console.log(`  frame start to the commit    median ${median(results.commits).toFixed(1)} ms, p95 ${p95Of(results.commits).toFixed(1)} ms`);
