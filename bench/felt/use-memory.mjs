// Memory after use: the proportional set size (PSS) of the whole process tree
// (host, network process, every web process) of a window on BENCH_LISTS lists
// of BENCH_PER_LIST tasks (10,000 by default), right after its first list is
// drawn, then after BENCH_USE_SECONDS (120) of use as a person works: view
// switches with Ctrl+1…8 and back to the list from the sidebar, completions
// ("x") and moves (Alt+Down, Alt+Up), all real keys and clicks through the X
// server. Each run is a fresh window on the same seeded store; the figure is
// the PSS after use against the PSS after load, min / median of the runs.
// Run: node bench/felt/use-memory.mjs [runs]
import { eventually, makeSandbox, startDisplay } from '../../e2e/harness.mjs';
import { largestWindow, xdotool } from '../../e2e/pointer.mjs';
import { seededSession } from '../webkit-jobs.mjs';
import { ratioLine, SCREEN, treePss } from './screen.mjs';

const runs = Number(process.argv[2] ?? 3);
const LISTS = Number(process.env.BENCH_LISTS ?? 5);
const PER_LIST = Number(process.env.BENCH_PER_LIST ?? 2000);
const USE_MS = Number(process.env.BENCH_USE_SECONDS ?? 120) * 1000;
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

/** The tree's PSS once it stopped moving by more than 2 % over two seconds (at most half a minute). */
async function settledPss(pid) {
  let last = treePss(pid);
  for (let i = 0; i < 15; i++) {
    await sleep(2000);
    const now = treePss(pid);
    if (Math.abs(now.mib - last.mib) < last.mib * 0.02) return now;
    last = now;
  }
  return last;
}

async function openList(s) {
  await s.click('#nav-l0');
  await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body .task-row").length > 5'), 'the rows', 120_000);
}

/** One window: PSS after load, then after the use. */
async function once(display, sandbox) {
  const s = await seededSession(sandbox, LISTS, PER_LIST);
  try {
    const key = (k) => xdotool(display, ['key', k]);
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById("nav-l0") !== null'), 'the seeded lists', 120_000);
    await openList(s);
    const host = s.hostPid();
    const loaded = await settledPss(host);
    xdotool(display, ['windowactivate', '--sync', largestWindow(display, ['--name', 'Nivora'])]);
    const end = Date.now() + USE_MS;
    let switches = 0;
    let edits = 0;
    for (let round = 0; Date.now() < end; round++) {
      // A view, then back to the list.
      key(`ctrl+${1 + (round % 8)}`);
      switches += 1;
      await sleep(1500);
      xdotool(display, ['mousemove', String(SCREEN.width - 5), String(SCREEN.height - 5)]);
      await s.click('.nav-item[data-arg="workspace"]').catch(() => undefined);
      await openList(s);
      switches += 1;
      // Edits on the list's first rows: a completion and a move down and up.
      for (const keys of ['x', 'alt+Down', 'alt+Up']) {
        await s.exec('document.querySelector(".ws-list__body [role=treeitem]")?.focus();');
        key(keys);
        edits += 1;
        await sleep(700);
      }
    }
    const used = await settledPss(host);
    return { loaded, used, switches, edits };
  } finally {
    await s.stop();
  }
}

const display = await startDisplay();
const results = [];
try {
  for (let i = 0; i < runs; i++) {
    const sandbox = makeSandbox(display.display);
    try {
      results.push(await once(display.display, sandbox));
    } finally {
      sandbox.remove();
    }
  }
} finally {
  await display.stop();
}
const r = results[0];
console.log(`memory, ${runs} windows on ${LISTS * PER_LIST} tasks, min / median; A right after the list is drawn, B after ${USE_MS / 1000} s of use (${r.switches} view switches, ${r.edits} edits in the first; ${r.loaded.processes} → ${r.used.processes} processes)`);
console.log(ratioLine('PSS of the tree', results.map((x) => x.loaded.mib), results.map((x) => x.used.mib), 'MiB', '≤ 1.2'));
