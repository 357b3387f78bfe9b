// A diagnostic, not the figure of record: it reads the page's clock or runs without
// WebKit, short of the pixels a person waits for. The figures of record are the
// screen benchmarks in bench/felt/ (`node bench/run.mjs`).
// The edit path in the real WebKit window: a status change (done, then open
// again), a quick-add creation and a move (a root of a small list one place
// down, then back up, by turns: the list's Alt+Down and Alt+Up) run through the
// main window's own command runner, from `run()` to the read model showing the
// change (painted), to the second frame after that (drawn), and to the model
// after the commit and read-back (settled), on a store of 100 tasks and then on
// one of 10,000 (five lists), each in a window started on its store; then the
// status change again from the task's own window ("task win"), opened beside
// it. The move runs with the small list open (five roots in both stores), as a
// person reorders there, and the window goes back to Upcoming after it.
// Prints min / median / p95 and the ratio of the medians (aim: at most 1.5x;
// one 60 Hz frame is 16.7 ms).
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host --target nivora-e2e
//      && node bench/edit-path/edit-in-window.mjs [runs]   (BENCH_TASKS sets the big store, 10,000 by default)
import { execFileSync } from 'node:child_process';
import { drive, eventually, handlesByRole, makeSandbox, REGISTER_FAMILIES, startDisplay } from '../../e2e/harness.mjs';
import { median, pageJob, pct } from '../page-jobs.mjs';
import { seedLists, sessionOverSeed } from '../webkit-jobs.mjs';

const runs = Number(process.argv[2] ?? 25);
const TASKS = Number(process.env.BENCH_TASKS ?? 10_000);
const LISTS = 5;
const SMALL_LIST = 'small';
const SMALL_ROOTS = 5;
const MOVED = 'small_2';

// Each op names the command, its arguments for run n, and when the model shows it.
const TIMES = `${REGISTER_FAMILIES}
  const [op, runs, taskId, listId] = args;
  try {
  if (!app.commands.has('sub.reorder')) app.commands.register(families.subtask);
  const model = () => app.readModel.get();
  const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const out = { paint: [], drawn: [], settled: [] };
  for (let n = 0; n < runs + 3; n++) {
    const title = op + ' ' + n + ' ' + Math.random().toString(36).slice(2, 6);
    let id;
    let args;
    let shows;
    if (op === 'complete') {
      // Done and open again by turns, on the same task.
      const status = n % 2 === 0 ? 'done' : 'todo';
      id = 'field.status';
      args = { taskId, status };
      shows = () => model().access.rows.get(taskId)?.task.status === status;
    } else if (op === 'move') {
      // Down and back up by turns, so every run moves the same root one place.
      const orderOf = () => model().taskOrderByList.get(listId)?.get(taskId);
      const before = orderOf();
      id = 'sub.reorder';
      args = { taskId, listId, direction: n % 2 === 0 ? 'down' : 'up' };
      shows = () => orderOf() !== before;
    } else {
      id = 'createTaskFromQuickAdd';
      args = { parse: automation.parseQuickAdd(title, { now: new Date() }), listId };
      // One more visible row: a walk over every row to find the title would be timed too.
      const rows = model().tasks.length;
      shows = () => model().tasks.length > rows;
    }
    await frame();
    const start = performance.now();
    const done = app.commands.run(id, args);
    // The window's model may take the change a microtask or a frame later than run() returns.
    for (let k = 0; k < 100 && !shows(); k++) await null;
    for (let k = 0; k < 600 && !shows(); k++) await new Promise((next) => requestAnimationFrame(next));
    if (!shows()) {
      const outcome = await done;
      const row = model().access?.rows?.get(taskId);
      throw new Error(op + ': the model never showed the change: ' + JSON.stringify(outcome).slice(0, 300) + ' row ' + JSON.stringify(row?.task ?? null).slice(0, 200));
    }
    const painted = performance.now();
    if (op === 'create' && !model().tasks.some((r) => r.task.title === title)) throw new Error('create: another row came');
    await frame();
    const drawn = performance.now();
    const outcome = await done;
    if (!outcome.ok) throw new Error(op + ': ' + String(outcome.error));
    await app.readModel.settled();
    const settled = performance.now();
    // The first runs warm the code paths.
    if (n < 3) continue;
    out.paint.push(painted - start);
    out.drawn.push(drawn - start);
    out.settled.push(settled - start);
  }
  return out;
  } catch (e) {
    throw String(e?.message ?? e) + " " + String(e?.line ?? "");
  }`;

/** Opens the task's own window from the main window and switches to it once its editor shows. */
async function openTaskWindow(s, taskId) {
  await drive(s, `await globalThis.__NIVORA_AUTOMATION__.app.platform.windows.open('task', { id: args[0] }, { focus: true });`, [taskId]);
  const handle = await eventually(async () => (await handlesByRole(s)).task ?? null, 'the task window', 120_000);
  await s.switchTo(handle);
  await eventually(() => s.exec(`return document.querySelector('.task-win .editor-title__input') !== null`).catch(() => false), 'the task window\'s editor', 300_000);
}

/** A list of a few roots beside the seeded ones, the same in both stores. */
function seedSmallList(db) {
  const now = new Date().toISOString();
  const origin = '(SELECT origin FROM sync_ctl WHERE id = 1)';
  const sql = `.timeout 30000
BEGIN IMMEDIATE;
INSERT INTO lists (id, title, "order", created_at, updated_at, row_origin) VALUES ('${SMALL_LIST}', 'Small', ${LISTS + 1}, '${now}', '${now}', ${origin});
INSERT INTO tasks (id, list_id, title, status, "order", created_at, updated_at, row_origin)
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ${SMALL_ROOTS})
  SELECT 'small_' || i, '${SMALL_LIST}', 'Small ' || i, 'open', i, '${now}', '${now}', ${origin} FROM n;
INSERT INTO task_lists (task_id, list_id, "order") SELECT id, list_id, "order" FROM tasks WHERE list_id = '${SMALL_LIST}';
COMMIT;
`;
  execFileSync('sqlite3', ['-bail', db], { input: sql, encoding: 'utf8' });
}

/** Opens the small list in the main window and waits for its rows. */
async function openSmallList(s) {
  await drive(s, `automation.app.router.navigate({ view: 'workspace', list: args[0] });`, [SMALL_LIST]);
  await eventually(() => s.exec(`return [...document.querySelectorAll('.ws-list__body')].some((b) => b.textContent.includes('Small 4'))`).catch(() => false), 'the small list\'s rows', 300_000);
}

async function measure(perList) {
  const display = await startDisplay();
  const sandbox = makeSandbox(display.display);
  let s;
  try {
    s = await sessionOverSeed(sandbox, (db) => {
      seedLists(db, LISTS, perList);
      seedSmallList(db);
    });
    const taskId = `t2_${Math.floor(perList / 2)}`;
    const main = {
      complete: await pageJob(s, TIMES, ['complete', runs, taskId, 'l2']),
      create: await pageJob(s, TIMES, ['create', runs, taskId, 'l2']),
    };
    await openSmallList(s);
    main.move = await pageJob(s, TIMES, ['move', runs, MOVED, SMALL_LIST]);
    await drive(s, `automation.app.router.navigate({ view: 'upcoming' });`);
    // The same status change from the task's own window, with the main window open beside it.
    await openTaskWindow(s, taskId);
    return { ...main, 'task win': await pageJob(s, TIMES, ['complete', runs, taskId, 'l2']) };
  } finally {
    await s?.stop();
    sandbox.remove();
    await display.stop();
  }
}

const stats = (xs) => `${Math.min(...xs).toFixed(2)} / ${median(xs).toFixed(2)} / ${pct(xs, 0.95).toFixed(2)} ms`;
console.error(`a store of ${LISTS * 20} tasks`);
const small = await measure(20);
console.error(`a store of ${TASKS} tasks`);
const large = await measure(Math.floor(TASKS / LISTS));
console.log(`edit path in the window, ${runs} runs each; min / median / p95 (one 60 Hz frame is 16.7 ms)`);
console.log(`op       phase     ${String(LISTS * 20).padEnd(30)} ${String(TASKS).padEnd(30)} ratio of medians`);
for (const op of ['complete', 'create', 'move', 'task win']) {
  for (const phase of ['paint', 'drawn', 'settled']) {
    const a = small[op][phase];
    const b = large[op][phase];
    console.log(`${op.padEnd(8)} ${phase.padEnd(9)} ${stats(a).padEnd(30)} ${stats(b).padEnd(30)} ${(median(b) / median(a)).toFixed(2)}x`);
  }
}
