// Removing a replica over the real database plugin: the host's refusals reach
// the caller as the web UI's codes, keeping the host's own code and text.
import { existsSync, mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createReplicas } from './replica-files';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

const fileOf = (id: string, suffix = '') => join(harness.dataRoot, `nivora-src-${id}.db${suffix}`);
const replicas = () => createReplicas((cmd, args) => harness.invoke(cmd, args ?? {}));

describe('replicas.remove', () => {
  it('deletes an open copy\'s three files, and answers the same once they are gone', async () => {
    const db = harness.open('nivora-src-ds_gone.db');
    await db.execute('CREATE TABLE t(a)', []);
    await replicas().remove('ds_gone');
    for (const suffix of ['', '-wal', '-shm']) expect(existsSync(fileOf('ds_gone', suffix))).toBe(false);
    await expect(replicas().remove('ds_gone')).resolves.toBeUndefined();
  });

  // Something planted under a companion's name is neither followed nor deleted.
  it.each<[string, string, (at: string) => void]>([
    ['a log linked outside the data root', '-wal', (at) => symlinkSync(join(harness.dataRoot, '..'), at)],
    ['a folder named like the shared memory', '-shm', (at) => mkdirSync(at)],
  ])('raises permission_blocked for %s and keeps the copy', async (_label, suffix, plant) => {
    const id = `ds_p${suffix.slice(1)}`;
    writeFileSync(fileOf(id), 'x');
    plant(fileOf(id, suffix));
    await expect(replicas().remove(id)).rejects.toMatchObject({
      code: 'permission_blocked', nativeCode: 'outside_scope', message: 'replica is not a regular file in the data root',
    });
    expect(existsSync(fileOf(id))).toBe(true);
    expect(existsSync(fileOf(id, suffix))).toBe(true);
  });

  it('refuses the device store before asking the host', async () => {
    await expect(replicas().remove('local')).rejects.toThrow('invalid replica source');
  });
});
