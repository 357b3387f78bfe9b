// Planning views in the real WebKit: the upcoming, board and matrix views
// opened from the sidebar (click to the first painted content) on an empty
// store and again on a seeded one, and each view's scrolling body scrolled end
// to end beside the idle frame interval of the same page, in the same run.
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host --target nivora-e2e
//      && node bench/planning-views/open-scroll.mjs [runs]   (BENCH_TASKS sets the seed size, 10,000 by default)
import { bootOutcome, eventually, makeSandbox, REGISTER_FAMILIES, reloadBooted, startDisplay, startSession } from '../../e2e/harness.mjs';
import { median, pageJob, pct } from '../page-job.mjs';

const runs = Number(process.argv[2] ?? 3);
const TASKS = Number(process.env.BENCH_TASKS ?? 10_000);

// Tasks spread over five lists, due dates from a week ago to two months on, and every priority.
const SEED = `${REGISTER_FAMILIES}
  const [tasks] = args;
  const now = new Date().toISOString();
  const ops = [];
  for (let l = 0; l < 5; l++) ops.push({ kind: 'list.insert', row: { id: 'l' + l, title: 'List ' + l, order: l } });
  await app.repos.apply(ops, { now, origin: 'command' });
  const levels = ['none', 'low', 'medium', 'high'];
  const day = (n) => { const d = new Date(); d.setDate(d.getDate() + n); return d.toISOString().slice(0, 10); };
  for (let from = 0; from < tasks; from += 250) {
    const batch = [];
    for (let i = from; i < Math.min(tasks, from + 250); i++) {
      const id = 't' + i;
      const listId = 'l' + (i % 5);
      batch.push({ kind: 'task.insert', row: { id, listId, title: 'Task ' + i, order: i,
        dueDate: i % 7 === 0 ? null : day((i % 70) - 7), importance: levels[i % 4], urgency: levels[(i >> 2) % 4] } });
      batch.push({ kind: 'task.setLists', taskId: id, listIds: [listId] });
    }
    await app.repos.apply(batch, { now, origin: 'command' });
  }`;

// Click on the view's sidebar item to the frame after its body shows content.
const OPEN = `const [view] = args;
  const start = performance.now();
  document.querySelector('.nav-item[data-arg="' + view + '"]').click();
  await new Promise((done) => {
    const check = () => {
      const body = document.querySelector('section.view .view-body');
      const painted = body && body.children.length > 0 && !body.querySelector('[aria-busy="true"]') && document.querySelector('[data-view="' + view + '"], section.view .empty');
      if (painted) requestAnimationFrame(() => done());
      else requestAnimationFrame(check);
    };
    check();
  });
  return performance.now() - start;`;

// Frame intervals: idle, or while the element matching the selector scrolls one step a frame to its end.
const FRAMES = `const [mode, css, axis] = args;
  const el = document.querySelector(css);
  const prop = axis === 'x' ? 'scrollLeft' : 'scrollTop';
  if (el) el[prop] = 0;
  const times = [];
  await new Promise((done) => {
    const step = (t) => {
      times.push(t);
      if (mode === 'scroll') {
        const before = el[prop];
        el[prop] = before + 120;
        if (el[prop] === before && times.length > 2) return done();
      } else if (times.length > 120) return done();
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  return times.slice(1).map((t, i) => t - times[i]);`;

const VIEWS = [
  { view: 'upcoming', scroll: 'section.view .view-body', axis: 'y' },
  { view: 'board', scroll: '.board', axis: 'x' },
  { view: 'matrix', scroll: '.quad--do .quad__body', axis: 'y' },
];

let s;
const job = (body, args) => pageJob(s, body, args);

/** Opens each view `runs` times, going by the workspace page between opens so each one mounts afresh. */
async function opens() {
  const out = Object.fromEntries(VIEWS.map((v) => [v.view, []]));
  for (let r = 0; r < runs; r++) {
    for (const { view } of VIEWS) {
      await s.click('.nav-item[data-arg="workspace"]');
      await eventually(() => s.exec('return document.querySelector("[data-view]") === null').catch(() => false), 'the workspace page');
      out[view].push(await job(OPEN, [view]));
    }
  }
  return out;
}

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
s = await startSession(sandbox);
const results = { empty: null, seeded: null, frames: {} };
try {
  const booted = await bootOutcome(s);
  if (booted.crashed) throw new Error('the window crashed at start');
  results.empty = await opens();
  await job(SEED, [TASKS]);
  await reloadBooted(s);
  await eventually(() => s.exec('return document.querySelector(\'.nav-item[data-arg="upcoming"]\') !== null').catch(() => false), 'the shell');
  results.seeded = await opens();
  for (const { view, scroll, axis } of VIEWS) {
    await job(OPEN, [view]);
    const idle = [];
    const moving = [];
    for (let r = 0; r < runs; r++) {
      idle.push(pct(await job(FRAMES, ['idle', scroll, axis]), 0.95));
      moving.push(pct(await job(FRAMES, ['scroll', scroll, axis]), 0.95));
    }
    results.frames[view] = { idle: median(idle), scroll: median(moving) };
  }
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
console.log(`planning views on a store of ${TASKS} tasks, median of ${runs} runs:`);
for (const { view } of VIEWS) {
  const empty = median(results.empty[view]);
  const seeded = median(results.seeded[view]);
  const { idle, scroll } = results.frames[view];
  console.log(`  ${view.padEnd(9)} open: empty ${empty.toFixed(0)} ms, seeded ${seeded.toFixed(0)} ms (${(seeded / empty).toFixed(2)}x; aim: under viewLoadingDelayMs)`);
  console.log(`  ${''.padEnd(9)} scroll p95 ${scroll.toFixed(1)} ms beside idle p95 ${idle.toFixed(1)} ms (${(scroll / idle).toFixed(2)}x; aim: at most 1.20x)`);
}
