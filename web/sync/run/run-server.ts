// Test helper: the real nivora-server in "public" mode on a free loopback
// port with a data folder of its own, and its "compact" command.
import { execFile, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const binary = () => process.env.NIVORA_SERVER ?? join(repoRoot, 'build/host/server/nivora-server');

export type SyncServer = { readonly url: string; compact(keep: number): Promise<void>; stop(): Promise<void> };

export async function startSyncServer(): Promise<SyncServer> {
  if (!existsSync(binary())) throw new Error(`nivora-server not found at ${binary()}: build it first (cmake --build build/host --target nivora-server)`);
  const dir = mkdtempSync(join(tmpdir(), 'nivora-sync-run-'));
  const child = spawn(binary(), ['--data', dir, '--listen', '127.0.0.1:0', '--auth', 'public'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise<string>((done, fail) => {
    child.once('exit', (code) => fail(new Error(`nivora-server exited with ${code}`)));
    createInterface({ input: child.stdout }).once('line', done);
  });
  return {
    url,
    compact: async (keep) => void (await promisify(execFile)(binary(), ['compact', '--data', dir, '--keep', String(keep)])),
    stop: async () => {
      const exited = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await exited;
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
