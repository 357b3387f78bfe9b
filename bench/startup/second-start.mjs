// Second-start benchmark: a start of the program while it already runs hands
// its arguments to the running one (which brings main forward) and exits;
// timed exec to exit beside a process that only starts and exits (/bin/true).
// Run after a host build with the e2e web UI: node bench/startup/second-start.mjs [runs]
import { spawn } from 'node:child_process';
import { binary, makeSandbox, startDisplay } from '../../e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 15);

function timed(program, args, env) {
  return new Promise((ok, fail) => {
    const start = process.hrtime.bigint();
    const child = spawn(program, args, { env, stdio: 'ignore' });
    child.once('error', fail);
    child.once('exit', (code) => {
      const ms = Number(process.hrtime.bigint() - start) / 1e6;
      if (code === 0) ok(ms);
      else fail(new Error(`${program} exited with ${code}`));
    });
  });
}

/** The first start, running until the end, with its main window shown. */
function firstStart(env) {
  return new Promise((ok, fail) => {
    const child = spawn(binary, [], { env: { ...env, NIVORA_E2E_REPORT_SHOWN: '1' }, stdio: ['ignore', 'pipe', 'ignore'] });
    const timer = setTimeout(() => fail(new Error('the first start never showed its window')), 30000);
    child.stdout.on('data', (chunk) => {
      if (!String(chunk).includes('shown')) return;
      clearTimeout(timer);
      ok(child);
    });
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
const first = await firstStart(sandbox.env);
const plain = [];
const second = [];
try {
  for (let i = 0; i < runs; i++) {
    // Alternate so that machine noise hits both alike.
    plain.push(await timed('/bin/true', [], sandbox.env));
    second.push(await timed(binary, [], sandbox.env));
  }
} finally {
  first.kill('SIGKILL');
  sandbox.remove();
  await display.stop();
}
const plainMs = median(plain);
const secondMs = median(second);
console.log(`exec to exit, median of ${runs}:`);
console.log(`  a process that only starts and exits  ${plainMs.toFixed(1)} ms`);
console.log(`  a second start (hand-over, main focused)  ${secondMs.toFixed(1)} ms`);
console.log(`  ratio  ${(secondMs / plainMs).toFixed(1)}x`);
