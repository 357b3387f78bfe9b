// Runs the screen benchmarks (bench/felt/), the figures of record, one after
// another, and prints each one's figures. Not part of the test command.
// Run: node bench/run.mjs [--quick] [name...]
//   --quick: few keys and runs on small stores, to see that each one works
//   names: edit-keys, start, use-memory, task-window, get-started (default: all)
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const quick = args.includes('--quick');
const picked = args.filter((a) => !a.startsWith('--'));

const BENCHES = {
  'edit-keys': { runs: quick ? 3 : 15, env: quick ? { BENCH_LISTS: '2', BENCH_PER_LIST: '300' } : {} },
  start: { runs: quick ? 2 : 7, env: {} },
  'use-memory': { runs: quick ? 1 : 3, env: quick ? { BENCH_LISTS: '2', BENCH_PER_LIST: '300', BENCH_USE_SECONDS: '20' } : {} },
  'task-window': { runs: quick ? 2 : 7, env: {} },
  'get-started': { runs: quick ? 2 : 7, env: {} },
};

// Windows take their language from the locale: the figures are for English.
const env = { ...process.env, LANG: 'C.UTF-8' };
delete env.LANGUAGE;
delete env.LC_ALL;
let failed = 0;
for (const [name, { runs, env: extra }] of Object.entries(BENCHES)) {
  if (picked.length > 0 && !picked.includes(name)) continue;
  console.log(`== ${name}`);
  const run = spawnSync(process.execPath, [join(here, 'felt', `${name}.mjs`), String(runs)], { env: { ...env, ...extra }, stdio: ['ignore', 'inherit', 'pipe'], encoding: 'utf8' });
  if (run.status !== 0) {
    failed += 1;
    console.log(`!! ${name} failed:\n${run.stderr.split('\n').filter((l) => !/WARNING|^\s*$/.test(l)).slice(-8).join('\n')}`);
  }
}
process.exit(failed > 0 ? 1 : 0);
