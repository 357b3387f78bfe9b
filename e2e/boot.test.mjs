// A window's page boots for real: it opens and migrates the store in the
// data root, and boots again over the store it left behind.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { bootOutcome, makeSandbox, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const schemaVersion = (db) =>
  execFileSync('sqlite3', [db, 'SELECT version FROM schema_meta WHERE id = 1'], { encoding: 'utf8' }).trim();

describe('the main window on a fresh data root', () => {
  let sandbox;
  before(() => {
    sandbox = makeSandbox(display.display);
  });
  after(() => sandbox.remove());

  it('boots and migrates the store', async () => {
    const s = await startSession(sandbox);
    try {
      assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    } finally {
      await s.stop();
    }
    const db = join(sandbox.data, 'nivora.db');
    assert.equal(existsSync(db), true);
    assert.equal(schemaVersion(db), '26');
  });

  it('boots again over the store it migrated', async () => {
    const s = await startSession(sandbox);
    try {
      assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    } finally {
      await s.stop();
    }
    assert.equal(schemaVersion(join(sandbox.data, 'nivora.db')), '26');
  });
});
