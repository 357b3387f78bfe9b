// Calendar benchmark in the real WebKit: the open of the calendar (the view
// key to the first painted month grid with its chips) on a seeded store,
// beside the same open on the empty store, both measured in the same run.
// Aim: the seeded open under `viewLoadingDelayMs` (200 ms), so no skeleton flashes.
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host
//      && node bench/calendar/calendar-open.mjs [runs]
// BENCH_TASKS sets the seed size (default 10,000).
import { median, pageJob } from '../page-jobs.mjs';
import { bootOutcome, eventually, makeSandbox, REGISTER_FAMILIES, reloadBooted, startDisplay, startSession } from '../../e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const TASKS = Number(process.env.BENCH_TASKS ?? 10_000);

// Tasks spread over the 90 days around today, through the window's own repositories.
const SEED = `${REGISTER_FAMILIES}
  const [tasks] = args;
  const now = new Date();
  const day = (n) => { const d = new Date(now.getTime() + n * 86400000); return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0'); };
  await app.repos.apply([{ kind: 'list.insert', row: { id: 'l0', title: 'Bench', order: 0, isDefault: true } }], { now: now.toISOString(), origin: 'command' });
  for (let from = 0; from < tasks; from += 250) {
    const batch = [];
    for (let i = from; i < Math.min(tasks, from + 250); i++) {
      const id = 't' + i;
      batch.push({ kind: 'task.insert', row: { id, listId: 'l0', title: 'Task ' + i, order: i, dueDate: day((i % 90) - 45), dueTime: i % 3 === 0 ? '09:00' : null } });
      batch.push({ kind: 'task.setLists', taskId: id, listIds: ['l0'] });
    }
    await app.repos.apply(batch, { now: now.toISOString(), origin: 'command' });
  }`;

// From the view key (the router's go, as the key binding runs it) to the frame after the grid shows.
const OPEN = `const app = automation.app;
  app.router.go('upcoming');
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const start = performance.now();
  app.router.go('calendar');
  await new Promise((done) => {
    const check = () => {
      if (document.querySelectorAll('.vs-cal [role="gridcell"]').length === 42) requestAnimationFrame(() => done());
      else requestAnimationFrame(check);
    };
    check();
  });
  return performance.now() - start;`;

let s;
const job = (body, args) => pageJob(s, body, args);


const display = await startDisplay();
const sandbox = makeSandbox(display.display);
s = await startSession(sandbox);
const results = { empty: [], seeded: [] };
try {
  const booted = await bootOutcome(s);
  if (booted.crashed) throw new Error('the window crashed at start');
  // One open first, so the view's code is loaded before any timing.
  await job(OPEN);
  for (let r = 0; r < runs; r++) results.empty.push(await job(OPEN));
  await job(SEED, [TASKS]);
  await reloadBooted(s);
  await eventually(() => s.exec('return document.querySelector(\'.nav-item[data-arg="calendar"]\') !== null').catch(() => false), 'the shell');
  await job(OPEN);
  for (let r = 0; r < runs; r++) results.seeded.push(await job(OPEN));
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
const empty = median(results.empty);
const seeded = median(results.seeded);
console.log(`calendar open, view key to the painted month grid, median of ${runs} runs:`);
console.log(`  empty store                  ${empty.toFixed(0)} ms`);
console.log(`  ${TASKS}-task store          ${seeded.toFixed(0)} ms (ratio ${(seeded / empty).toFixed(2)}x; aim: under 200 ms)`);
