// The first load in the real program: the window started on a store of
// BENCH_TASKS (10,000) tasks in five lists, seeded through the sqlite3 shell.
// The memory of the host and its WebKit processes (their resident sum) is
// sampled every 50 ms from the start until the window's read model holds every
// task, and then, once it has been still for BENCH_SETTLE_MS, the steady state
// is read; it prints the peak against that steady state (aim: at most 1.2x),
// with the sum of each process's own peak (VmHWM) beside it, and the same for
// the empty store before the seeding (the start-up's own share).
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host --target nivora-e2e
//      && node bench/first-load/first-load-window.mjs [runs]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { childPids, eventually, hostsOn, makeSandbox, startDisplay, startSession, bootOutcome } from '../../e2e/harness.mjs';
import { median } from '../page-jobs.mjs';
import { treeKiB } from '../process-tree.mjs';
import { seedLists } from '../webkit-jobs.mjs';

const runs = Number(process.argv[2] ?? 3);
const TASKS = Number(process.env.BENCH_TASKS ?? 10_000);
const SETTLE_MS = Number(process.env.BENCH_SETTLE_MS ?? 10_000);
const LISTS = 5;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;

/** Samples the program's resident memory while `work` runs; the host is found by its data root. */
async function sampled(dataRoot, work) {
  let host = null;
  let peak = 0;
  const timer = setInterval(() => {
    host ??= hostsOn(dataRoot)[0]?.pid ?? null;
    if (host !== null) peak = Math.max(peak, treeKiB(host, 'VmRSS').kib);
  }, 50);
  try {
    const value = await work();
    return { value, peak, host };
  } finally {
    clearInterval(timer);
  }
}

/** Each process of the tree by name: resident now and at its peak, in KiB. */
function byProcess(pid) {
  const tree = [pid];
  for (let i = 0; i < tree.length; i++) tree.push(...childPids(tree[i]));
  const out = {};
  for (const p of tree) {
    try {
      const status = readFileSync(`/proc/${p}/status`, 'utf8');
      const field = (name) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(status)?.[1] ?? 0);
      const name = /Name:\s+(\S+)/.exec(status)?.[1] ?? '?';
      if (field('VmRSS') === 0) continue;
      const seen = out[name] ?? { rss: 0, hwm: 0 };
      out[name] = { rss: seen.rss + field('VmRSS'), hwm: seen.hwm + field('VmHWM') };
    } catch {
      // Ended meanwhile.
    }
  }
  return out;
}

const MODEL_SIZE = `const app = globalThis.__NIVORA_AUTOMATION__?.app;
  const booted = document.querySelector('#root nav.sidenav') !== null;
  return app && booted ? app.readModel.get().tasks.length : -1;`;

/** A window on the sandbox's store until its model holds `tasks` rows and is still. */
async function loadOnce(sandbox, tasks) {
  const { value: s, peak, host } = await sampled(sandbox.data, async () => {
    const session = await startSession(sandbox);
    await eventually(async () => (await session.exec(MODEL_SIZE).catch(() => -1)) >= tasks, `a model of ${tasks} tasks`, 300_000);
    return session;
  });
  try {
    if ((await bootOutcome(s)).crashed) throw new Error('the window crashed');
    await sleep(SETTLE_MS);
    const steady = [];
    for (let i = 0; i < 5; i++) {
      steady.push(treeKiB(host, 'VmRSS').kib);
      await sleep(200);
    }
    const tree = treeKiB(host, 'VmHWM');
    return { peak, steady: median(steady), hwm: tree.kib, processes: tree.processes, each: byProcess(host) };
  } finally {
    await s.stop();
  }
}

const display = await startDisplay();
const results = { empty: [], seeded: [] };
try {
  for (let i = 0; i < runs; i++) {
    const sandbox = makeSandbox(display.display);
    try {
      results.empty.push(await loadOnce(sandbox, 0));
      seedLists(join(sandbox.data, 'nivora.db'), LISTS, TASKS / LISTS);
      results.seeded.push(await loadOnce(sandbox, TASKS));
    } finally {
      sandbox.remove();
    }
    const e = results.empty.at(-1);
    const r = results.seeded.at(-1);
    console.log(`run ${i + 1}: empty peak ${mib(e.peak)} steady ${mib(e.steady)}; ${TASKS} tasks: peak ${mib(r.peak)}, ` +
      `steady ${mib(r.steady)}, ratio ${(r.peak / r.steady).toFixed(2)}x; sum of process peaks ${mib(r.hwm)} ` +
      `(${(r.hwm / r.steady).toFixed(2)}x, ${r.processes} processes)`);
    const each = (m) => Object.entries(m.each).map(([name, v]) => `${name} ${mib(v.rss)} (peak ${mib(v.hwm)})`).join(', ');
    console.log(`  empty: ${each(e)}\n  ${TASKS} tasks: ${each(r)}`);
  }
} finally {
  await display.stop();
}
const ratios = results.seeded.map((r) => r.peak / r.steady);
console.log(`first load in the window, ${TASKS} tasks, ${runs} runs: peak / steady min ${Math.min(...ratios).toFixed(2)}x, ` +
  `median ${median(ratios).toFixed(2)}x (aim: at most 1.2x); peak median ${mib(median(results.seeded.map((r) => r.peak)))}, ` +
  `steady median ${mib(median(results.seeded.map((r) => r.steady)))}; empty store steady median ${mib(median(results.empty.map((r) => r.steady)))}`);
