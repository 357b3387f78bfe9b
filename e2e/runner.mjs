// Runs end-to-end files side by side, each in a node test process of its
// own. Most of a file's time is spent waiting on WebKit and timers, so the
// pool holds a few more files than the machine has cores. A file that fails
// runs once more (WebKitGTK under Xvfb now and then drops a synthetic drag
// or key); a fault of the program fails both runs. Each file's output is
// printed in one piece when it ends.
//   node e2e/runner.mjs [--jobs N] [file…]
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
// Seconds each file took in the last run here, written after every run.
const lastDurations = join(root, 'build/e2e/durations.json');
// Rough seconds of the slow files, for a clone that has not run them yet.
const knownDurations = join(root, 'e2e/durations.json');

/** The longest first: a long file started last would leave the others' slots idle. Files without a figure lead. */
export function longestFirst(files, seconds) {
  const weight = (file) => seconds[file] ?? Infinity;
  return [...files].sort((a, b) => weight(b) - weight(a) || a.localeCompare(b));
}

function readSeconds(path) {
  try {
    const value = JSON.parse(readFileSync(path, 'utf8'));
    return typeof value === 'object' && value !== null ? value : {};
  } catch {
    return {};
  }
}

// A bus the caller happens to have (a desktop session) would be shared by
// every file at once, keyring included; the files that need one start their own.
function fileEnv() {
  const env = { ...process.env };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  return env;
}

// A file that hangs (a lost X server, a driver that never answers) would hold
// its slot for ever: past this it is ended and counts as a failed run.
const FILE_LIMIT_MS = 20 * 60_000;

const groups = new Set();

// Each file runs in a process group of its own, so that ending it ends its
// X server, driver, hosts and buses too; SIGKILL follows a SIGTERM left unanswered.
function endGroup(pid, signal = 'SIGTERM') {
  try {
    process.kill(-pid, signal);
  } catch {
    return; // already gone
  }
  if (signal !== 'SIGKILL') setTimeout(() => endGroup(pid, 'SIGKILL'), 5000).unref();
}

/** Runs one file; resolves whether it passed, its output and seconds. */
function runFile(file) {
  const started = Date.now();
  return new Promise((ok) => {
    const child = spawn(process.execPath, ['--test', '--test-concurrency=1', '--test-reporter=spec', file], {
      cwd: root,
      env: fileEnv(),
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
    });
    groups.add(child.pid);
    const chunks = [];
    child.stdout.on('data', (c) => chunks.push(c));
    child.stderr.on('data', (c) => chunks.push(c));
    let timedOut = false;
    const limit = setTimeout(() => {
      timedOut = true;
      endGroup(child.pid);
    }, FILE_LIMIT_MS);
    child.once('close', (code) => {
      clearTimeout(limit);
      groups.delete(child.pid);
      // What the file left behind in its group (a stray host, a bus) ends with it.
      endGroup(child.pid, 'SIGKILL');
      if (timedOut) chunks.push(Buffer.from(`\nended after ${FILE_LIMIT_MS / 60_000} minutes\n`));
      ok({ passed: code === 0 && !timedOut, output: Buffer.concat(chunks).toString(), seconds: (Date.now() - started) / 1000 });
    });
  });
}

/**
 * The failed tests of a run's output, each with its first error line, so the
 * end of a long log still says what went wrong where.
 */
export function failureDigest(output) {
  const lines = output.split('\n');
  const found = new Map();
  lines.forEach((line, i) => {
    const test = /^\s*✖ (.+?) \(\d[\d.]*ms\)$/.exec(line);
    if (!test || found.has(test[1])) return;
    const why = lines.slice(i + 1, i + 4).map((l) => l.trim()).find((l) => l !== '');
    // A suite's own line is followed by the next suite or the summary, not by an error.
    if (why !== undefined && !/^[✖ℹ▶✔]/.test(why)) found.set(test[1], why);
  });
  return [...found].map(([test, why]) => `${test}: ${why}`);
}

/**
 * Runs `files` with at most `jobs` at once, each failed file once more at
 * the end of the queue; resolves the files that passed only the second
 * time, those that failed twice, and the seconds of each run.
 */
export async function runAll(files, jobs, print = (text) => process.stdout.write(text)) {
  const queue = files.map((file) => ({ file, attempt: 1 }));
  const flaky = [];
  const failed = [];
  const seconds = {};
  const reasons = [];
  const worker = async () => {
    for (let next = queue.shift(); next; next = queue.shift()) {
      const { file, attempt } = next;
      const result = await runFile(file);
      seconds[file] = Math.round(result.seconds);
      const verdict = result.passed ? 'passed' : attempt === 1 ? 'failed; it runs once more' : 'failed twice';
      print(`== ${file} (${verdict}, ${seconds[file]} s)\n${result.output}${result.output.endsWith('\n') ? '' : '\n'}`);
      if (!result.passed) reasons.push(...failureDigest(result.output).map((why) => `${file}, run ${attempt}: ${why}`));
      if (result.passed && attempt === 2) flaky.push(file);
      else if (!result.passed && attempt === 1) queue.push({ file, attempt: 2 });
      else if (!result.passed) failed.push(file);
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, Math.min(jobs, files.length)) }, worker));
  return { flaky, failed, seconds, reasons };
}

function parseArgs(argv) {
  const files = [];
  // Each file runs a host, a web process and a display: half the cores keeps a
  // loaded machine from timing out what a person would see at once.
  let jobs = Number(process.env.NIVORA_E2E_JOBS) || Math.max(2, Math.ceil(availableParallelism() / 2));
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--jobs') jobs = Number(argv[++i]);
    else if (argv[i].startsWith('--jobs=')) jobs = Number(argv[i].slice('--jobs='.length));
    else files.push(relative(root, resolve(argv[i])));
  }
  if (!Number.isInteger(jobs) || jobs < 1) throw new Error('--jobs takes a whole number of files at once');
  const all = files.length > 0 ? files : readdirSync(join(root, 'e2e')).filter((f) => f.endsWith('.test.mjs')).map((f) => `e2e/${f}`);
  return { files: all, jobs };
}

async function main() {
  const { files, jobs } = parseArgs(process.argv.slice(2));
  const ordered = longestFirst(files, { ...readSeconds(knownDurations), ...readSeconds(lastDurations) });
  // An interrupted run ends its files and everything they started.
  for (const signal of ['SIGINT', 'SIGTERM']) {
    process.once(signal, () => {
      for (const pid of groups) endGroup(pid, 'SIGKILL');
      process.exit(130);
    });
  }
  const started = Date.now();
  console.log(`== ${files.length} end-to-end files, ${jobs} at once`);
  const { flaky, failed, seconds, reasons } = await runAll(ordered, jobs);
  mkdirSync(dirname(lastDurations), { recursive: true });
  // Only the repository's own files: a file from elsewhere says nothing about the next run here.
  const ours = Object.entries(seconds).filter(([file]) => file.startsWith('e2e/'));
  writeFileSync(lastDurations, JSON.stringify({ ...readSeconds(lastDurations), ...Object.fromEntries(ours) }, null, 2) + '\n');
  console.log(`== end-to-end files done in ${Math.round((Date.now() - started) / 1000)} s`);
  if (reasons.length > 0) console.log(`why runs failed:\n${reasons.map((r) => `  ${r}`).join('\n')}`);
  if (flaky.length > 0) console.log(`passed on the second run: ${flaky.join(' ')}`);
  if (failed.length > 0) {
    console.log(`failed twice: ${failed.join(' ')}`);
    process.exitCode = 1;
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) await main();
