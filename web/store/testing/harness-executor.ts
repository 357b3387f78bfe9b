// Test helper: the real database plugin through its line-protocol harness, on a
// temporary data root, behind the same `invoke` the host gives the web UI.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { hostSqlExecutor, type Invoke, type SqlExecutor } from '../executor';

// From the module's own path: under a DOM environment the global URL is the DOM's, which node refuses.
const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

/** Where the harness is looked for: $NIVORA_DB_HARNESS, else the host build folder. */
export function harnessPath(): string {
  return process.env.NIVORA_DB_HARNESS ?? join(repoRoot, 'build/host/plugins/nivora-db/nivora-db-harness');
}

export interface Harness {
  invoke: Invoke;
  dataRoot: string;
  /** Opens `name` (a file in the data root) as a store executor. */
  open(name?: string): Required<SqlExecutor>;
  stop(): Promise<void>;
}

type Pending = { resolve: (v: unknown) => void; reject: (e: unknown) => void };

/** Spawns one harness; call once per test file and `stop` it afterwards. */
export function startHarness(): Harness {
  const binary = harnessPath();
  if (!existsSync(binary)) {
    throw new Error(
      `nivora-db-harness not found at ${binary}: build the host first ` +
        '(cmake -S . -B build/host -G Ninja && cmake --build build/host --target nivora-db-harness, or bash scripts/test)',
    );
  }
  const dataRoot = mkdtempSync(join(tmpdir(), 'nivora-store-'));
  const child: ChildProcessWithoutNullStreams = spawn(binary, ['--data-root', dataRoot, '--temp-dir', dataRoot], {
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  // Failure lines of the plugin are expected in error-path tests; keep them out of the report.
  child.stderr.resume();
  const pending = new Map<number, Pending>();
  let nextId = 1;
  let exited = false;
  createInterface({ input: child.stdout }).on('line', (line) => {
    const answer = JSON.parse(line) as { id: number; ok?: unknown; error?: unknown };
    const waiter = pending.get(answer.id);
    if (!waiter) return;
    pending.delete(answer.id);
    if ('error' in answer) waiter.reject(answer.error);
    else waiter.resolve(answer.ok ?? null);
  });
  child.on('exit', () => {
    exited = true;
    for (const waiter of pending.values()) waiter.reject(new Error('nivora-db-harness exited'));
    pending.clear();
  });

  const invoke: Invoke = (command, args) => {
    const cmd = command.replace(/^plugin:nivora-db\|/, '');
    if (exited) return Promise.reject(new Error('nivora-db-harness exited'));
    const id = nextId++;
    return new Promise((resolvePromise, reject) => {
      pending.set(id, { resolve: resolvePromise, reject });
      child.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
    });
  };

  return {
    invoke,
    dataRoot,
    open: (name = `s${nextId}.db`) => hostSqlExecutor(name, { invoke }),
    async stop() {
      if (!exited) {
        const done = new Promise((r) => child.once('exit', r));
        child.stdin.end();
        await done;
      }
      rmSync(dataRoot, { recursive: true, force: true });
    },
  };
}
