// A diagnostic, not the figure of record: it reads the page's clock or runs without
// WebKit, short of the pixels a person waits for. The figures of record are the
// screen benchmarks in bench/felt/ (`node bench/run.mjs`).
// Start-up benchmark: time from process start until the main window is shown
// with its page loaded, and the peak memory of the process tree at that
// moment; nivora against a bare WebKitGTK window in the same run.
// Run: cmake -S . -B build/host -DNIVORA_BENCH=ON && cmake --build build/host
//      && node bench/startup/startup.mjs [runs]
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { binary, makeSandbox, startDisplay } from '../../e2e/harness.mjs';
import { treeKiB } from '../process-tree.mjs';

const runs = Number(process.argv[2] ?? 7);
const bare = join(binary, '..', '..', 'bench', 'startup', 'nivora_bench_bare_webkit');

const peakKiB = (pid) => treeKiB(pid, 'VmHWM').kib;

function once(program, env) {
  return new Promise((ok, fail) => {
    const start = process.hrtime.bigint();
    const child = spawn(program, [], { env, stdio: ['ignore', 'pipe', 'ignore'] });
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      fail(new Error(`${program} never showed its window`));
    }, 30000);
    child.stdout.on('data', (chunk) => {
      if (!String(chunk).includes('shown')) return;
      const ms = Number(process.hrtime.bigint() - start) / 1e6;
      const kib = peakKiB(child.pid);
      clearTimeout(timer);
      child.kill('SIGKILL');
      child.once('exit', () => ok({ ms, kib }));
    });
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const display = await startDisplay();
const results = { bare: [], nivora: [] };
try {
  for (let i = 0; i < runs; i++) {
    // Alternate so that machine noise hits both alike.
    const a = makeSandbox(display.display);
    results.bare.push(await once(bare, a.env));
    a.remove();
    const b = makeSandbox(display.display);
    results.nivora.push(await once(binary, { ...b.env, NIVORA_E2E_REPORT_SHOWN: '1' }));
    b.remove();
  }
} finally {
  await display.stop();
}
const bareMs = median(results.bare.map((r) => r.ms));
const nivoraMs = median(results.nivora.map((r) => r.ms));
const bareKiB = median(results.bare.map((r) => r.kib));
const nivoraKiB = median(results.nivora.map((r) => r.kib));
console.log(`start to shown window, median of ${runs}:`);
console.log(`  bare WebKitGTK  ${bareMs.toFixed(0)} ms`);
console.log(`  nivora          ${nivoraMs.toFixed(0)} ms`);
console.log(`  ratio           ${(nivoraMs / bareMs).toFixed(2)}x (goal: at most 1.30x)`);
console.log(`peak memory of the process tree, median:`);
console.log(`  bare WebKitGTK  ${(bareKiB / 1024).toFixed(1)} MiB`);
console.log(`  nivora          ${(nivoraKiB / 1024).toFixed(1)} MiB (ratio ${(nivoraKiB / bareKiB).toFixed(2)}x)`);
