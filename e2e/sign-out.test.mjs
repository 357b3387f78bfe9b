// Signing out of a server source: the account chip in the title bar, the
// sign-out dialog opened from the account menu (light, dark, Arabic), a
// sign-out that keeps the copy in this device's store, and one that removes
// this device's copy, revokes the session at the real nivora-server and
// restarts the program on this device.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { startAccountServer } from './account-server.mjs';
import {
  REGISTER_FAMILIES, addTaskInFirstList, drive, ended, eventually, hostsOn, killTree, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession,
} from './harness.mjs';

const ACCOUNT = ['ada.lovelace@example.com', 'correct-horse-battery'];
const SOURCE_ID = 'ds_e2eteam';

const post = (url, body) => fetch(url, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });

const ON_SERVER = 'document.querySelector("#root nav.sidenav") !== null && globalThis.__NIVORA_AUTOMATION__ !== undefined'
  + ` && __NIVORA_AUTOMATION__.app.source.id === "${SOURCE_ID}"`;

describe('signing out of a server source', () => {
  let display;
  let sandbox;
  let server;
  let s;
  let tokens;
  // A session on the server source, signed in. The sandbox has no keyring, so the tokens sit where
  // earlier versions kept them, which the secret store still reads.
  async function openOnServer() {
    const login = await post(`${server.url}/api/auth/login`, { identifier: ACCOUNT[0], password: ACCOUNT[1] });
    tokens = await login.json();
    s = await startSession(sandbox);
    await eventually(() => s.exec('return globalThis.__NIVORA_AUTOMATION__ !== undefined && document.querySelector("#root nav.sidenav") !== null'), 'the booted app', 30000);
    await drive(s, `
      const [url, id, t] = args;
      localStorage.setItem('nivora.pref.dataSources', JSON.stringify([{ id, kind: 'server', label: 'Team server', url }]));
      localStorage.setItem('nivora.pref.activeSourceId', JSON.stringify(id));
      localStorage.setItem('nivora-secret:source.' + id + '.tokens',
        JSON.stringify({ accessToken: t.access_token, refreshToken: t.refresh_token, expiresAt: Date.now() + 600000 }));`,
    [server.url, SOURCE_ID, tokens]);
    await reloadWithPrefs(s, { mode: 'light', language: 'en' }, ON_SERVER, 'the window on the server source', 30000);
  }

  before(async () => {
    display = await startDisplay();
    sandbox = makeSandbox(display.display);
    server = await startAccountServer(join(sandbox.dir, 'server'), [ACCOUNT]);
    await openOnServer();
  });
  after(async () => {
    await s?.stop();
    for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
    server?.stop();
    sandbox?.remove();
    await display?.stop();
  });

  const dialogText = () => s.exec('return document.querySelector("[role=alertdialog]")?.textContent ?? null');

  async function openDialog() {
    await s.click('#anchor-account');
    await eventually(() => s.exec('return document.querySelector("[data-act=signOutDialog]") !== null'), 'the account menu', 20000);
    await s.click('[data-act=signOutDialog]');
    await eventually(() => dialogText().then((t) => t?.includes('Team server') ?? null), 'the sign-out dialog', 20000);
  }

  it('shows the signed-in person in the title bar chip', async () => {
    const chip = await eventually(() => s.exec(`const b = document.getElementById('anchor-account');
      const a = b?.querySelector('.avatar'); return a ? { initials: a.textContent, label: b.getAttribute('aria-label') } : null;`), 'the chip with initials', 30000);
    assert.equal(chip.initials, 'A');
    assert.equal(chip.label, `Account: ${ACCOUNT[0]}`);
    await s.screenshot('sign-out-chip-light.png');
  });

  it('draws the dialog light, dark and in Arabic', async () => {
    for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(s, prefs, ON_SERVER, 'the window on the server source', 30000);
      await openDialog();
      await s.click('[data-act=signOutChoice][data-arg=remove]');
      await s.screenshot(`sign-out-dialog-${tag}.png`);
      await press(s, '\uE00C');
      await eventually(() => drive(s, 'return automation.app.ui.get().overlay === null || null;'), 'the dialog closed');
      // The notices, with counts as the account menu would have read them.
      await drive(s, 'automation.app.ui.patch({ overlay: { type: "signOut", pending: 3, failed: 2 } });');
      await eventually(() => dialogText().then((t) => t?.includes('Team server') ?? null), 'the dialog with notices', 20000);
      await s.click('[data-act=signOutChoice][data-arg=remove]');
      await s.screenshot(`sign-out-dialog-notices-${tag}.png`);
      await press(s, '\uE00C');
      await eventually(() => drive(s, 'return automation.app.ui.get().overlay === null || null;'), 'the dialog closed');
    }
    await reloadWithPrefs(s, { mode: 'light', language: 'en' }, ON_SERVER, 'the window on the server source', 30000);
  });

  it('keeps the copy: the server source\'s task is in this device\'s store after the restart', async () => {
    const title = 'Written on the team server';
    await drive(s, `${REGISTER_FAMILIES}\n${addTaskInFirstList('')}`, [title]);
    // Sent first: unsent changes would make the restart ask whether to quit with them.
    await eventually(async () => (await drive(s, 'const st = automation.app.sync?.status(); return st?.state === "synced" && st.pending === 0;')) || null, 'the task synced', 30000);
    const pid = s.hostPid();
    await openDialog();
    await s.click('[data-act=signOutChoice][data-arg=keep]');
    await s.click('[data-act=signOut]');
    // The copy is merged into this device's store before the restart.
    await eventually(() => ended(pid), 'the old host to end', 30000);
    const restarted = await eventually(() => hostsOn(sandbox.data)[0] ?? null, 'the restarted host', 20000);
    const kept = sqlRows(join(sandbox.data, 'nivora.db'), "SELECT title FROM tasks WHERE deleted_at IS NULL AND title LIKE 'Written on%'");
    assert.deepEqual(kept.map((r) => r.title), [title]);
    // The next case signs in to the server source again.
    await killTree(restarted.pid);
    await s.stop().catch(() => undefined);
    await openOnServer();
  });

  it('removes this device\'s copy, revokes the session and restarts on this device', async () => {
    const replica = join(sandbox.data, `nivora-src-${SOURCE_ID}.db`);
    assert.ok(existsSync(replica), 'the replica the window opened');
    const pid = s.hostPid();
    await openDialog();
    await s.click('[data-act=signOutChoice][data-arg=remove]');
    await s.click('[data-act=signOut]');
    await eventually(() => ended(pid), 'the old host to end', 20000);
    await eventually(() => hostsOn(sandbox.data).length > 0 || null, 'the restarted host', 20000);
    assert.equal(existsSync(replica), false);
    const refreshed = await eventually(async () => {
      const status = (await post(`${server.url}/api/auth/refresh`, { refresh_token: tokens.refresh_token })).status;
      return status === 200 ? null : status;
    }, 'the refresh token revoked', 10000);
    assert.equal(refreshed, 401);
  });
});
