// A diagnostic, not the figure of record: it reads the page's clock or runs without
// WebKit, short of the pixels a person waits for. The figures of record are the
// screen benchmarks in bench/felt/ (`node bench/run.mjs`).
// Window-open benchmark: a task window opened from the main page ("window_open"
// through the windows service) to the frame after its editor first painted,
// beside a bare WebKitGTK process opening a window of a trivial page on its
// running context, to the frame after that page's first paint. Both are
// measured in the same run under a private Xvfb, the bare windows first.
// Run: cmake -S . -B build/host -DNIVORA_BENCH=ON && cmake --build build/host
//      && node bench/startup/window-open.mjs [runs]
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import {
  binary, bootOutcome, drive, eventually, handlesByRole, makeSandbox, REGISTER_FAMILIES, startDisplay, startSession,
} from '../../e2e/harness.mjs';
import { median } from '../page-jobs.mjs';

const runs = Number(process.argv[2] ?? 5);
const bare = join(binary, '..', '..', 'bench', 'startup', 'nivora_bench_bare_webkit');
const MARKS = ['rendered', 'shown', 'frame', 'painted'].map((m) => `nivora:task-window-${m}`);
const PAINTED = MARKS[3];

// Where one open's time went, from the task window's own timeline (ms since the request).
const PHASES = `const [at, rendered, shown, frame, painted] = arguments;
  const since = (t) => (t === undefined || t === null ? null : performance.timeOrigin + t - at);
  const nav = performance.getEntriesByType('navigation')[0];
  const mark = (name) => performance.getEntriesByName(name)[0];
  const paint = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
  return {
    navigation: since(0),
    document: since(nav?.responseEnd),
    scripts: since(nav?.domContentLoadedEventEnd),
    firstFrame: since(paint?.startTime),
    rendered: since(mark(rendered)?.startTime),
    shown: since(mark(shown)?.startTime),
    frame: since(mark(frame)?.startTime),
    shownAtRender: mark(rendered)?.detail ?? null,
    painted: since(mark(painted)?.startTime),
  };`;

/** One bare window opened in a running bare WebKitGTK process: the ms it printed. */
function bareOpen(env) {
  return new Promise((ok, fail) => {
    const child = spawn(bare, ['--windows', '1'], { env, stdio: ['ignore', 'pipe', 'ignore'] });
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      fail(new Error('the bare window never painted'));
    }, 60000);
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const ms = /opened ([\d.]+)/.exec(text)?.[1];
      if (ms === undefined) return;
      clearTimeout(timer);
      child.kill('SIGKILL');
      child.once('exit', () => ok(Number(ms)));
    });
  });
}

const SEED = `${REGISTER_FAMILIES}
  const [count] = args;
  const now = new Date().toISOString();
  const ops = [{ kind: 'list.insert', row: { id: 'l0', title: 'Bench', order: 0, isDefault: true } }];
  for (let i = 0; i < count; i++) {
    ops.push({ kind: 'task.insert', row: { id: 't' + i, listId: 'l0', title: 'Task ' + i, order: i, notes: 'Notes of task ' + i } });
    ops.push({ kind: 'task.setLists', taskId: 't' + i, listIds: ['l0'] });
  }
  await app.repos.apply(ops, { now, origin: 'command' });`;

// The epoch time of the request, as the other window's timeline counts it.
const OPEN = `const [id] = args;
  const at = performance.timeOrigin + performance.now();
  await automation.app.platform.windows.open('task', { id }, { focus: true });
  return at;`;

/** Opens task `id`'s window from main and answers the ms to its painted editor and its phases, then closes it. */
async function nivoraOpen(s, main, id) {
  await s.switchTo(main);
  const at = await drive(s, OPEN, [id]);
  const handle = await eventually(async () => (await handlesByRole(s)).task ?? null, 'the task window', 60000);
  await s.switchTo(handle);
  const painted = await eventually(
    () => s.exec('const m = performance.getEntriesByName(arguments[0])[0]; return m ? performance.timeOrigin + m.startTime : null;', [PAINTED]).catch(() => null),
    'the painted editor', 120000).catch(async (error) => {
    const state = await s.exec('return { url: location.href, shown: document.visibilityState, editor: document.querySelector(".task-win .editor-title__input") !== null };').catch(String);
    throw new Error(`${error.message}: ${JSON.stringify(state)}`);
  });
  const phases = await s.exec(PHASES, [at, ...MARKS]);
  await s.click('.task-win .win-chrome [data-act="window-close"]');
  await s.switchTo(main);
  await eventually(async () => {
    const roles = await handlesByRole(s);
    await s.switchTo(main);
    return !roles.task;
  }, 'the task window closed', 60000);
  return { ms: painted - at, phases };
}

const display = await startDisplay();
const results = { bare: [], nivora: [], phases: [] };
// The bare runs come first, in folders of their own: a bare process killed beside
// a running session has ended that session.
const bareBox = makeSandbox(display.display);
try {
  await bareOpen(bareBox.env);
  for (let i = 0; i < runs; i++) results.bare.push(await bareOpen(bareBox.env));
} finally {
  bareBox.remove();
}
const sandbox = makeSandbox(display.display);
const s = await startSession(sandbox);
try {
  if ((await bootOutcome(s)).crashed) throw new Error('the window crashed at start');
  const main = await eventually(async () => (await handlesByRole(s)).main ?? null, 'the main window');
  await s.switchTo(main);
  // Each task window reads the store at its own boot: the main page needs no reload.
  await drive(s, SEED, [runs + 1]);
  // One open first, not counted, so that the code is warm, as for the bare window.
  await nivoraOpen(s, main, 't0');
  for (let i = 1; i <= runs; i++) {
    const { ms, phases } = await nivoraOpen(s, main, `t${i}`);
    results.nivora.push(ms);
    results.phases.push(phases);
  }
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
const line = (label, xs) => `  ${label} min ${Math.min(...xs).toFixed(0)} ms, median ${median(xs).toFixed(0)} ms`;
console.log(`window open to painted, ${runs} runs:`);
console.log(line('bare WebKitGTK window ', results.bare));
console.log(line('nivora task window    ', results.nivora));
console.log(`  ratio of medians ${(median(results.nivora) / median(results.bare)).toFixed(2)}x`);
console.log(`  each run: bare ${results.bare.map((b) => b.toFixed(0)).join(', ')}; task window ${results.nivora.map((n) => n.toFixed(0)).join(', ')}`);
const rounded = (v) => (typeof v === 'number' ? Math.round(v) : v);
console.log('  task window phases, ms since the request (navigation start, document, scripts run, first frame, editor rendered, shown, its first frame, painted):');
for (const p of results.phases) {
  console.log(`    ${[p.navigation, p.document, p.scripts, p.firstFrame, p.rendered, p.shown, p.frame, p.painted].map(rounded).join(' / ')} (page ${p.shownAtRender} at render)`);
}
