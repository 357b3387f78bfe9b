// The end-to-end runner on small node test files of its own: a file that
// fails once runs again, one that fails twice fails the run, and each file's
// output stays together although the files run side by side.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, expect, it } from 'vitest';
import { failureDigest } from '../e2e/runner.mjs';

const runner = resolve(__dirname, '../e2e/runner.mjs');
const dir = mkdtempSync(join(tmpdir(), 'nivora-runner-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

// Each prints two lines with a pause between them, so that files running at
// once would interleave their lines if the runner did not hold them.
const fixture = (name: string, fails: string) => {
  const file = join(dir, `${name}.test.mjs`);
  writeFileSync(file, `import { it } from 'node:test';
import { existsSync, writeFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
it('${name}', async () => {
  const marker = ${JSON.stringify(join(dir, `${name}.ran`))};
  const first = !existsSync(marker);
  writeFileSync(marker, '');
  console.log('${name} begins');
  await sleep(300);
  console.log('${name} ends');
  if (${fails}) throw new Error('${name} fails');
});
`);
  return file;
};

// Each case starts several node processes: the timeouts leave room for a busy machine.
function run(files: string[]): { code: number; out: string } {
  try {
    return { code: 0, out: execFileSync(process.execPath, [runner, '--jobs', '3', ...files], { encoding: 'utf8' }) };
  } catch (error) {
    const failed = error as { status: number; stdout: string };
    return { code: failed.status, out: failed.stdout };
  }
}

it('reruns a failed file once, fails on a second failure, and keeps each file’s output together', () => {
  const files = [fixture('steady', 'false'), fixture('shaky', 'first'), fixture('broken', 'true')];
  const { code, out } = run(files);
  expect(code).toBe(1);
  expect(out).toMatch(/passed on the second run: \S*shaky\.test\.mjs\n/);
  expect(out).toMatch(/failed twice: \S*broken\.test\.mjs\n/);
  expect(out).not.toMatch(/failed twice: .*(steady|shaky)/);
  // The end of the log names each failed test with its error.
  expect(out).toMatch(/\S*broken\.test\.mjs, run 2: broken: Error: broken fails\n/);
  expect(out).toMatch(/\S*shaky\.test\.mjs, run 1: shaky: Error: shaky fails\n/);
  // Five runs; between each header and the next, one file's lines only.
  const blocks = out.split(/^== /m).filter((b) => b.includes('.test.mjs ('));
  expect(blocks).toHaveLength(5);
  for (const block of blocks) {
    const name = /(\w+)\.test\.mjs \(/.exec(block)?.[1];
    expect(block.match(/(\w+) (begins|ends)$/gm)).toEqual([`${name} begins`, `${name} ends`]);
  }
}, 120_000);

it('passes when every file passes', () => {
  expect(run([fixture('alone', 'false')]).code).toBe(0);
}, 60_000);

it('names a failed test with its error, and a failed suite not with the next suite', () => {
  const output = [
    '▶ a suite',
    '  ✔ a passing test (10.5ms)',
    '  ✖ a failing test (75932.2ms)',
    '    Error: timed out waiting for the notice',
    '',
    '✖ a suite (88620.4ms)',
    '▶ the next suite',
    '  ✔ its test (4198.4ms)',
  ].join('\n');
  expect(failureDigest(output)).toEqual(['a failing test: Error: timed out waiting for the notice']);
});
