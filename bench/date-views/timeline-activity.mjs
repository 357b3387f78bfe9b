// Timeline and activity in the real WebKit: each view opened from the sidebar
// on a seeded store beside the same open on an empty store (aim: under
// viewLoadingDelayMs, 200 ms, so no skeleton flashes), and the timeline body
// scrolled end to end, frame intervals beside the idle interval (aim: p95 at most 1.2x).
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host --target nivora-e2e
//      && node bench/date-views/timeline-activity.mjs [runs]
// BENCH_TASKS (10,000) and BENCH_EVENTS (5,000) set the seed size.
import { bootOutcome, eventually, makeSandbox, REGISTER_FAMILIES, reloadBooted, startDisplay, startSession } from '../../e2e/harness.mjs';
import { framesScript, median, pageJob, pct } from '../page-jobs.mjs';

const runs = Number(process.argv[2] ?? 3);
const TASKS = Number(process.env.BENCH_TASKS ?? 10_000);
const EVENTS = Number(process.env.BENCH_EVENTS ?? 5_000);

// Dated tasks in ten lists and their activity, through the window's own repositories in batches.
const SEED = `${REGISTER_FAMILIES}
  const [tasks, events] = args;
  const now = new Date();
  const iso = now.toISOString();
  const day = (n) => { const d = new Date(now.getTime() + n * 86400000); return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0'); };
  const lists = [];
  for (let l = 0; l < 10; l++) lists.push({ kind: 'list.insert', row: { id: 'l' + l, title: 'List ' + l, order: l } });
  await app.repos.apply(lists, { now: iso, origin: 'command' });
  for (let from = 0; from < tasks; from += 250) {
    const batch = [];
    for (let i = from; i < Math.min(tasks, from + 250); i++) {
      const id = 't' + i;
      const start = (i % 60) - 20;
      const row = { id, listId: 'l' + (i % 10), title: 'Task ' + i, order: i, dueDate: day(start + (i % 7)) };
      if (i % 3 !== 0) row.startDate = day(start);
      batch.push({ kind: 'task.insert', row }, { kind: 'task.setLists', taskId: id, listIds: ['l' + (i % 10)] });
    }
    await app.repos.apply(batch, { now: iso, origin: 'command' });
  }
  const kinds = ['edited', 'done', 'commentAdded', 'taskCreated', 'statusChanged'];
  for (let from = 0; from < events; from += 250) {
    const batch = [];
    for (let i = from; i < Math.min(events, from + 250); i++) {
      const taskId = 't' + ((i * 7) % tasks);
      const at = new Date(now.getTime() - i * 60000).toISOString();
      batch.push({ kind: 'event.append', row: { id: 'ev' + i, at, entityType: 'task', entityId: taskId, taskId, kind: kinds[i % 5], payload: { field: 'title', to: 'x' } } });
    }
    await app.repos.apply(batch, { now: iso, origin: 'command' });
  }`;

// Time from the click on a sidebar entry to the frame after the view shows its content or its empty state.
const OPEN = `const [view, ready] = args;
  document.querySelector('.nav-item[data-arg="upcoming"]').click();
  await new Promise((done) => setTimeout(done, 300));
  const start = performance.now();
  document.querySelector('.nav-item[data-arg="' + view + '"]').click();
  await new Promise((done) => {
    const check = () => (document.querySelector(ready) ? requestAnimationFrame(() => done()) : requestAnimationFrame(check));
    check();
  });
  return performance.now() - start;`;

const FRAMES = framesScript('.tl-scroll');

const READY = {
  timeline: '.tl-grid .tl-shape, .view .empty',
  activity: '.feed .act-entry, .view .empty',
};

let s;
const job = (body, args) => pageJob(s, body, args, 900_000);

async function opens(into) {
  for (let r = 0; r < runs; r++) for (const view of ['timeline', 'activity']) into[view].push(await job(OPEN, [view, READY[view]]));
}

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
s = await startSession(sandbox);
const empty = { timeline: [], activity: [] };
const seeded = { timeline: [], activity: [] };
const frames = { idle: [], scroll: [], count: [] };
try {
  if ((await bootOutcome(s)).crashed) throw new Error('the window crashed at start');
  console.error('opening on the empty store');
  await opens(empty);
  console.error('seeding');
  await job(SEED, [TASKS, EVENTS]);
  await reloadBooted(s);
  await eventually(() => s.exec('return document.querySelector(\'.nav-item[data-arg="timeline"]\') !== null').catch(() => false), 'the shell');
  console.error('opening on the seeded store');
  await opens(seeded);
  console.error('scrolling the timeline');
  for (let r = 0; r < runs; r++) {
    await job(OPEN, ['timeline', READY.timeline]);
    frames.idle.push(pct(await job(FRAMES, ['idle']), 0.95));
    const scroll = await job(FRAMES, ['scroll']);
    frames.scroll.push(pct(scroll, 0.95));
    frames.count.push(scroll.length);
  }
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
console.log(`timeline and activity on ${TASKS} tasks and ${EVENTS} events, median of ${runs} runs:`);
for (const view of ['timeline', 'activity']) {
  const e = median(empty[view]);
  const f = median(seeded[view]);
  console.log(`  open ${view.padEnd(9)} empty ${e.toFixed(0)} ms, seeded ${f.toFixed(0)} ms (ratio ${(f / e).toFixed(2)}x; aim: under 200 ms)`);
}
const idle = median(frames.idle);
const scroll = median(frames.scroll);
console.log(`  timeline scroll p95 ${scroll.toFixed(1)} ms over ${median(frames.count)} frames beside idle p95 ${idle.toFixed(1)} ms: ${(scroll / idle).toFixed(2)}x (aim: at most 1.20x)`);
