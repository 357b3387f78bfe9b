// A diagnostic, not the figure of record: it reads the page's clock or runs without
// WebKit, short of the pixels a person waits for. The figures of record are the
// screen benchmarks in bench/felt/ (`node bench/run.mjs`).
// List-page benchmark in the real WebKit: a store of 10,000 tasks, one list
// of 2,000 opened from the sidebar and scrolled end to end. Frame intervals
// while scrolling are set beside the idle frame interval of the same page
// (aim: p95 at most 1.2x, no dropped frame), the open beside a plain route
// change to an empty list, and Alt+Down on a row, keydown to the frame that
// paints the moved row, beside a keydown nothing handles (aim: the same
// frame), all measured in the same run. The store is seeded in one SQL
// transaction before the window reads it.
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host
//      && node bench/list-page/list-scroll.mjs [runs]
import { eventually, makeSandbox, startDisplay } from '../../e2e/harness.mjs';
import { floorFigures, floorLines, floorScript } from '../scroll-floor.mjs';
import { FRAMES, median, pageJob, pct, seededSession } from '../webkit-jobs.mjs';

const runs = Number(process.argv[2] ?? 3);
// Only the keys, after one open of the big list: a quick before/after of Alt+Down.
const KEYS_ONLY = process.env.BENCH_KEYS_ONLY === '1';
const LISTS = Number(process.env.BENCH_LISTS ?? 5);
const PER_LIST = Number(process.env.BENCH_PER_LIST ?? 2000);

// Time from the click on a sidebar row until the frame after its page shows `rows`
// rows, or the window of them a long list renders.
const OPEN = `const [listId, rows] = args;
  const start = performance.now();
  document.getElementById('nav-' + listId).click();
  await new Promise((done) => {
    const check = () => {
      const shown = document.querySelectorAll('.ws-list__body .task-row').length;
      const windowed = shown > 0 && document.querySelector('.ws-list__body .virt-spacer') !== null;
      if (document.querySelector('.ws-list h1') && (shown >= rows || windowed)) requestAnimationFrame(() => done());
      else requestAnimationFrame(check);
    };
    check();
  });
  return performance.now() - start;`;

// The same rows without the app, in the same WebKit: every row, and a window moved by hand.
const FLOOR = floorScript('.ws-list__body');

// A keydown on a row, to the frame after the one that paints its effect: Alt+Down
// moves the row (its place in the body changes), a key nothing handles changes
// nothing and waits for the next frame only.
const KEY = `const [id, move] = args;
  const order = () => [...document.querySelectorAll('.ws-list__body [role=treeitem]')].map((r) => r.dataset.taskId);
  const row = document.querySelector('.ws-list__body [data-task-id="' + id + '"]');
  row.focus();
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const before = order().indexOf(id);
  const key = move ? { key: 'ArrowDown', code: 'ArrowDown', altKey: true } : { key: 'F24', code: 'F24' };
  const start = performance.now();
  row.dispatchEvent(new KeyboardEvent('keydown', { ...key, bubbles: true, cancelable: true }));
  let frames = 0;
  await new Promise((done) => {
    const check = () => {
      frames += 1;
      if (!move || order().indexOf(id) > before) requestAnimationFrame(() => done());
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });
  return { ms: performance.now() - start, frames };`;

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
const s = await seededSession(sandbox, LISTS, PER_LIST);
const job = pageJob(s);

const results = { idleP95: [], scrollP95: [], dropped: [], frames: [], openEmpty: [], openBig: [], keyNone: [], keyMove: [], floorFull: [], floorWindowed: [] };
try {
  await eventually(() => s.exec('return document.querySelector(\'.nav-item[data-arg="workspace"]\') !== null').catch(() => false), 'the shell');
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById("nav-l0") !== null'), 'the seeded lists');
  for (let r = 0; r < (KEYS_ONLY ? 0 : runs); r++) {
    results.openEmpty.push(await job(OPEN, ['empty', 0]));
    results.openBig.push(await job(OPEN, ['l0', PER_LIST]));
    const idle = await job(FRAMES, ['idle']);
    const scroll = await job(FRAMES, ['scroll']);
    const idleMedian = median(idle);
    results.idleP95.push(pct(idle, 0.95));
    results.scrollP95.push(pct(scroll, 0.95));
    results.dropped.push(scroll.filter((dt) => dt > idleMedian * 1.5).length);
    results.frames.push(scroll.length);
    await s.exec('document.querySelector(".ws-list__body").scrollTop = 0;');
    results.floorFull.push(floorFigures(await job(FLOOR, ['full', PER_LIST])));
    results.floorWindowed.push(floorFigures(await job(FLOOR, ['windowed', PER_LIST])));
  }
  if (KEYS_ONLY) results.openBig.push(await job(OPEN, ['l0', PER_LIST]));
  // The first row moves down one place a run; the page stays scrolled to the top.
  for (let r = 0; r < Math.max(runs, 5); r++) {
    results.keyNone.push(await job(KEY, ['t0_0', false]));
    results.keyMove.push(await job(KEY, ['t0_0', true]));
  }
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
if (!KEYS_ONLY) {
  const idle = median(results.idleP95);
  const scroll = median(results.scrollP95);
  console.log(`list page of ${PER_LIST} tasks in a store of ${LISTS * PER_LIST}, median of ${runs} runs:`);
  console.log(`  idle frame interval p95      ${idle.toFixed(1)} ms`);
  console.log(`  scroll frame interval p95    ${scroll.toFixed(1)} ms over ${median(results.frames)} frames`);
  console.log(`  ratio                        ${(scroll / idle).toFixed(2)}x (aim: at most 1.20x)`);
  console.log(`  dropped frames (>1.5x idle)  ${median(results.dropped)} (aim: 0)`);
  console.log(floorLines(`${PER_LIST} bare rows`, results.floorFull));
  console.log(floorLines('bare rows windowed', results.floorWindowed));
  console.log(`open from the sidebar, click to painted rows:`);
  console.log(`  empty list                   ${median(results.openEmpty).toFixed(0)} ms`);
  console.log(`  ${PER_LIST}-task list              ${median(results.openBig).toFixed(0)} ms (ratio ${(median(results.openBig) / median(results.openEmpty)).toFixed(2)}x)`);
}
const keyLine = (label, xs) => `  ${label} median ${median(xs.map((x) => x.ms)).toFixed(1)} ms (min ${Math.min(...xs.map((x) => x.ms)).toFixed(1)}), frames ${median(xs.map((x) => x.frames))}`;
console.log(`keydown on a row to the frame after its effect painted, ${results.keyMove.length} runs:`);
console.log(keyLine('a key nothing handles       ', results.keyNone));
console.log(keyLine('Alt+Down (moves the row)    ', results.keyMove));
console.log(`  ratio                        ${(median(results.keyMove.map((x) => x.ms)) / median(results.keyNone.map((x) => x.ms))).toFixed(2)}x (aim: the same frame count)`);
