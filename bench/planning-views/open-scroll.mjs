// Planning views in the real WebKit: the upcoming, board, matrix, calendar and
// timeline views opened from the sidebar (click to the first painted content)
// on an empty store and again on a seeded one, and the scrolling body of the
// first three scrolled end to end beside the idle frame interval of the same
// page, in the same run. The store is seeded through the sqlite3 shell while no
// host runs (see webkit-jobs.mjs), and the seeded window starts on it.
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host --target nivora-e2e
//      && node bench/planning-views/open-scroll.mjs [runs]   (BENCH_TASKS sets the seed size, 10,000 by default)
import { makeSandbox, startDisplay } from '../../e2e/harness.mjs';
import { median, pageJob, pct } from '../page-jobs.mjs';
import { seedDatedTasks, sessionOverSeed } from '../webkit-jobs.mjs';

const runs = Number(process.argv[2] ?? 3);
const TASKS = Number(process.env.BENCH_TASKS ?? 10_000);
const LISTS = 5;

// Click on the view's sidebar item (the router's go where the sidebar has none) to the frame after its content shows.
const OPEN = `const [view, ready] = args;
  const start = performance.now();
  const item = document.querySelector('.nav-item[data-arg="' + view + '"]');
  if (item) item.click();
  else automation.app.router.go(view);
  await new Promise((done) => {
    const check = () => {
      const body = document.querySelector('section.view .view-body');
      // The view's own content, or its frame's empty state on an empty store.
      const painted = ready ? document.querySelector(ready) !== null
        : body && body.children.length > 0 && !body.querySelector('[aria-busy="true"]')
          && document.querySelector('section.view[aria-labelledby="view-title-' + view + '"]');
      if (painted) requestAnimationFrame(() => done());
      else requestAnimationFrame(check);
    };
    check();
  });
  return performance.now() - start;`;

// Frame intervals: idle, or while the element matching the selector scrolls one step a frame to its end.
// Frame intervals: idle, or while the element matching the selector scrolls one
// step a frame to its end. A page with nothing to paint may get no frames at
// all under Xvfb, so idle moves a one-pixel mark each frame, and either mode
// gives up after a minute with the frames it has.
const FRAMES = `const [mode, css, axis] = args;
  const el = document.querySelector(css);
  const prop = axis === 'x' ? 'scrollLeft' : 'scrollTop';
  if (el) el[prop] = 0;
  const mark = document.body.appendChild(document.createElement('div'));
  mark.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;opacity:0.01';
  const times = [];
  const began = performance.now();
  await new Promise((done) => {
    const step = (t) => {
      times.push(t);
      if (t - began > 60000) return done();
      if (mode === 'scroll') {
        const before = el[prop];
        el[prop] = before + 120;
        if (el[prop] === before && times.length > 2) return done();
      } else {
        mark.style.transform = 'translateX(' + (times.length % 2) + 'px)';
        if (times.length > 120) return done();
      }
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  mark.remove();
  return times.slice(1).map((t, i) => t - times[i]);`;

// BENCH_VIEWS (e.g. "upcoming,board") times only the named views.
const only = process.env.BENCH_VIEWS?.split(',');
const VIEWS = [
  { view: 'upcoming', scroll: 'section.view .view-body', axis: 'y' },
  { view: 'board', scroll: '.board', axis: 'x' },
  { view: 'matrix', scroll: '.quad--do .quad__body', axis: 'y' },
  { view: 'calendar', ready: '.vs-cal [role="gridcell"]' },
  { view: 'timeline', ready: '.tl-grid .tl-shape, section.view .empty' },
].filter((v) => !only || only.includes(v.view));

let s;
const job = (body, args) => pageJob(s, body, args);

/** Opens each view `runs` times, going by the workspace page between opens so each one mounts afresh. */
async function opens() {
  const out = Object.fromEntries(VIEWS.map((v) => [v.view, []]));
  for (let r = 0; r < runs; r++) {
    for (const { view, ready } of VIEWS) {
      await s.click('.nav-item[data-arg="workspace"]');
      // On a big store the page may still be busy with the last view: a page job waits as long as one.
      await job(`await new Promise((done) => {
        const check = () => (document.querySelector('[data-view]') === null ? done() : setTimeout(check, 50));
        check();
      });`);
      out[view].push(await job(OPEN, [view, ready ?? null]));
      console.error(`  ${view}: ${out[view].at(-1).toFixed(0)} ms`);
    }
  }
  return out;
}

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
const results = { empty: null, seeded: null, frames: {} };
try {
  s = await sessionOverSeed(sandbox, (db) => seedDatedTasks(db, LISTS, TASKS), async (first) => {
    s = first;
    console.error('opening on the empty store');
    results.empty = await opens();
  });
  console.error('opening on the seeded store');
  results.seeded = await opens();
  for (const { view, scroll, axis } of VIEWS) {
    if (!scroll) continue;
    console.error(`scrolling ${view}`);
    await job(OPEN, [view, null]);
    const idle = [];
    const moving = [];
    for (let r = 0; r < runs; r++) {
      idle.push(pct(await job(FRAMES, ['idle', scroll, axis]), 0.95));
      moving.push(pct(await job(FRAMES, ['scroll', scroll, axis]), 0.95));
    }
    results.frames[view] = { idle: median(idle), scroll: median(moving) };
  }
} finally {
  await s?.stop();
  sandbox.remove();
  await display.stop();
}
console.log(`planning views on a store of ${TASKS} tasks, median of ${runs} runs:`);
for (const { view } of VIEWS) {
  const empty = median(results.empty[view]);
  const seeded = median(results.seeded[view]);
  console.log(`  ${view.padEnd(9)} open: empty ${empty.toFixed(0)} ms, seeded ${seeded.toFixed(0)} ms (${(seeded / empty).toFixed(2)}x; aim: under viewLoadingDelayMs)`);
  if (!results.frames[view]) continue;
  const { idle, scroll } = results.frames[view];
  console.log(`  ${''.padEnd(9)} scroll p95 ${scroll.toFixed(1)} ms beside idle p95 ${idle.toFixed(1)} ms (${(scroll / idle).toFixed(2)}x; aim: at most 1.20x)`);
}
