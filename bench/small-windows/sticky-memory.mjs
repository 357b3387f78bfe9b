// Sticky-window memory: the resident memory of the program (the host and
// every process under it, each web view's web process among them) with the
// main window alone, then with N sticky task windows open beside it, under
// a private Xvfb; each run measures the secondary windows sharing one web
// process and, as the baseline, each window with a process of its own
// (NIVORA_E2E_OWN_PROCESSES). Prints the sums and the cost of one sticky
// window, as resident memory (which counts shared libraries once per
// process) and as proportional memory (which splits them).
// Run after the e2e web UI and host build:
//   node bench/small-windows/sticky-memory.mjs [runs] [windows, 10 by default]
import {
  REGISTER_FAMILIES, bootOutcome, drive, eventually, invoke, makeSandbox, startDisplay, startSession,
} from '../../e2e/harness.mjs';
import { treeKiB } from '../process-tree.mjs';

const runs = Number(process.argv[2] ?? 3);
const STICKIES = Number(process.argv[3] ?? 10);
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));
const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];

function residentKiB(pid) {
  const rss = treeKiB(pid, 'VmRSS');
  if (rss.kib === 0) throw new Error(`no memory read for the host ${pid}`);
  return { ...rss, pss: treeKiB(pid, 'Pss', 'smaps_rollup').kib };
}

/** Resident memory once it stops growing: three readings a second apart within 1 %. */
async function settled(pid) {
  let last = residentKiB(pid);
  for (let i = 0; i < 30; i++) {
    await pause(1000);
    const now = residentKiB(pid);
    if (Math.abs(now.kib - last.kib) / last.kib < 0.01) return now;
    last = now;
  }
  return last;
}

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Pinned' });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  const ids = [];
  for (let i = 0; i < args[0]; i++) {
    const task = await app.commands.run('createTaskFromQuickAdd', { parse: automation.parseQuickAdd('Pinned task ' + i, { now: new Date() }), listId });
    if (!task.ok) throw new Error('the task did not commit');
    ids.push(task.result.consequences.taskId);
  }
  return ids;`;

async function once(display, env) {
  const sandbox = makeSandbox(display.display);
  const s = await startSession(sandbox, env);
  let stage = 'booting';
  try {
    await bootOutcome(s);
    stage = 'seeding';
    const ids = await drive(s, SEED, [STICKIES]);
    stage = 'measuring the main window alone';
    if (!Array.isArray(ids) || ids.length !== STICKIES || ids.some((id) => typeof id !== 'string')) throw new Error(`seeded ${JSON.stringify(ids)}`);
    const alone = await settled(s.hostPid());
    stage = 'opening the sticky windows';
    for (const id of ids) {
      const opened = await invoke(s, 'window_open', { req: { role: 'stickyTask', id, title: 'Nivora', focus: false, uiDir: 'ltr' } });
      if ('error' in opened) throw new Error(`window_open failed: ${JSON.stringify(opened)}`);
    }
    // Every sticky window has booted its page once the session lists them all.
    await eventually(async () => (await s.handles()).length >= STICKIES + 1, 'the sticky windows', 120000);
    stage = 'measuring with the sticky windows';
    const withStickies = await settled(s.hostPid());
    return { alone, withStickies };
  } catch (error) {
    throw new Error(`${stage}: ${error.message}\n${String(s.log()).slice(-2000)}`);
  } finally {
    await s.stop();
    sandbox.remove();
  }
}

const MODES = [['shared', {}], ['own processes', { NIVORA_E2E_OWN_PROCESSES: '1' }]];
const display = await startDisplay();
const results = Object.fromEntries(MODES.map(([name]) => [name, []]));
try {
  for (let i = 0; i < runs; i++) {
    for (const [name, env] of MODES) {
      const r = await once(display, env);
      console.log(`run ${i + 1}, ${name}: rss ${r.alone.kib} -> ${r.withStickies.kib} KiB, pss ${r.alone.pss} -> ${r.withStickies.pss} KiB (${r.alone.processes} -> ${r.withStickies.processes} processes)`);
      results[name].push(r);
    }
  }
} finally {
  await display.stop();
}
const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;
const report = (name, pick) => {
  console.log(`${name}, ${runs} runs, main + ${STICKIES} sticky task windows:`);
  const cost = {};
  for (const [mode] of MODES) {
    const alone = results[mode].map((r) => pick(r.alone));
    const beside = results[mode].map((r) => pick(r.withStickies));
    cost[mode] = (median(beside) - median(alone)) / STICKIES;
    console.log(`  ${mode.padEnd(14)} alone min ${mib(sorted(alone)[0])}, median ${mib(median(alone))}; with windows min ${mib(sorted(beside)[0])}, median ${mib(median(beside))}; ${(median(beside) / median(alone)).toFixed(2)}x; one window about ${mib(cost[mode])}`);
  }
  console.log(`  one window shared / own process: ${(cost.shared / cost['own processes']).toFixed(2)}x`);
};
report('resident memory (RSS) of the program\'s process tree', (m) => m.kib);
report('proportional memory (PSS, shared pages split)', (m) => m.pss);
