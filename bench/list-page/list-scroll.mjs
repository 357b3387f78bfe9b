// List-page benchmark in the real WebKit: a store of 10,000 tasks, one list
// of 2,000 opened from the sidebar and scrolled end to end. Frame intervals
// while scrolling are set beside the idle frame interval of the same page
// (aim: p95 at most 1.2x, no dropped frame), and the open beside a plain
// route change to an empty list, both measured in the same run.
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host
//      && node bench/list-page/list-scroll.mjs [runs]
import { bootOutcome, eventually, makeSandbox, REGISTER_FAMILIES, reloadBooted, startDisplay, startSession } from '../../e2e/harness.mjs';
import { median, pageJob, pct } from '../page-job.mjs';

const runs = Number(process.argv[2] ?? 3);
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

// Time from the click on a sidebar row until the frame after its page shows `rows` rows.
const OPEN = `const [listId, rows] = args;
  const start = performance.now();
  document.getElementById('nav-' + listId).click();
  await new Promise((done) => {
    const check = () => {
      const shown = document.querySelectorAll('.ws-list__body .task-row').length;
      if (document.querySelector('.ws-list h1') && shown >= rows) requestAnimationFrame(() => done());
      else requestAnimationFrame(check);
    };
    check();
  });
  return performance.now() - start;`;

const job = (body, args) => pageJob(s, body, args);

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
const s = await startSession(sandbox);

const results = { idleP95: [], scrollP95: [], dropped: [], frames: [], openEmpty: [], openBig: [] };
try {
  const booted = await bootOutcome(s);
  if (booted.crashed) throw new Error('the window crashed at start');
  await job(SEED, [LISTS, PER_LIST]);
  await reloadBooted(s);
  await eventually(() => s.exec('return document.querySelector(\'.nav-item[data-arg="workspace"]\') !== null').catch(() => false), 'the shell');
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById("nav-l0") !== null'), 'the seeded lists');
  for (let r = 0; r < runs; r++) {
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
  }
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
const idle = median(results.idleP95);
const scroll = median(results.scrollP95);
console.log(`list page of ${PER_LIST} tasks in a store of ${LISTS * PER_LIST}, median of ${runs} runs:`);
console.log(`  idle frame interval p95      ${idle.toFixed(1)} ms`);
console.log(`  scroll frame interval p95    ${scroll.toFixed(1)} ms over ${median(results.frames)} frames`);
console.log(`  ratio                        ${(scroll / idle).toFixed(2)}x (aim: at most 1.20x)`);
console.log(`  dropped frames (>1.5x idle)  ${median(results.dropped)} (aim: 0)`);
console.log(`open from the sidebar, click to painted rows:`);
console.log(`  empty list                   ${median(results.openEmpty).toFixed(0)} ms`);
console.log(`  ${PER_LIST}-task list              ${median(results.openBig).toFixed(0)} ms (ratio ${(median(results.openBig) / median(results.openEmpty)).toFixed(2)}x)`);
