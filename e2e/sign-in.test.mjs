// Signing in to a real nivora-server from the sign-in dialog: password,
// two-step and recovery codes, a wrong password, and the browser way in,
// where the sandbox's opener stands in for the browser a person uses. Last,
// the move to the online data: after the restart the welcome merges this
// device's tasks both ways.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import {
  REGISTER_FAMILIES, addTaskInFirstList, drive, ended, eventually, hostsOn, killTree, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession,
} from './harness.mjs';
import { browseSignIn as browse, callServer, signInElsewhere, startAccountServer, totp, typeInto } from './account-server.mjs';

const TOTP_SECRET = 'JBSWY3DPEHPK3PXP';
const ACCOUNTS = {
  plain: ['ada@example.com', 'correct-horse-battery'],
  twoStep: ['bo@example.com', 'staple-lamp-river', `${TOTP_SECRET}:abcd-0001,abcd-0002`],
  browser: ['cy@example.com', 'quiet-orange-cloud'],
  throttled: ['dee@example.com', 'amber-kettle-window'],
  mover: ['eve@example.com', 'violet-garden-lantern'],
  waiter: ['fay@example.com', 'patient-clock-tower'],
};
const BOOTED = 'globalThis.__NIVORA_AUTOMATION__ !== undefined && document.querySelector("#root nav.sidenav") !== null';

const DIALOG = 'document.querySelector("[role=dialog] .auth-body")?.closest("[role=dialog]")';
const overlay = (s) => drive(s, 'return automation.app.ui.get().overlay;');
const storedTokens = (s) => drive(s, 'return automation.app.platform.secrets.get("source.online.tokens");');

describe('signing in to a server', () => {
  let display;
  let sandbox;
  let server;
  let s;
  before(async () => {
    display = await startDisplay();
    sandbox = makeSandbox(display.display);
    server = await startAccountServer(join(sandbox.dir, 'server'), Object.values(ACCOUNTS));
    s = await startSession(sandbox, { NIVORA_E2E_ONLINE_SERVICE_URL: server.url });
    await eventually(() => s.exec(`return ${BOOTED}`), 'the booted app', 30000);
  });
  after(async () => {
    await s?.stop();
    server?.stop();
    sandbox?.remove();
    await display?.stop();
  });

  const dialogShows = (text) => eventually(() => s.exec(`return ${DIALOG}?.textContent ?? null`)
    .then((t) => (t?.includes(text) ? t : null)), `the sign-in dialog with ${text}`, 30000);
  const dialogClosed = () => eventually(async () => (await overlay(s)) === null || null, 'the dialog closed', 30000);
  /** A sign-in to the online service from this device offers its data next; the person stays here. */
  async function staysOnDevice() {
    await eventually(async () => (await overlay(s))?.type === 'useOnline' || null, 'the offer to use the online data', 30000);
    await s.click('[data-act=useOnlineChoice][data-arg=stay]');
    await s.click('[data-act=useOnlineContinue]');
    await dialogClosed();
    assert.equal(await drive(s, 'return automation.app.source.id;'), 'local');
  }

  /** Opens the dialog from Settings › Account's signed-out page, as a person does. */
  async function openDialog(on = s) {
    await drive(on, 'automation.app.router.openSettings("account");');
    await eventually(() => on.exec('return document.querySelector("[data-act=signIn]") !== null'), 'the signed-out page', 30000);
    await on.click('[data-act=signIn]');
    await eventually(() => on.exec('return document.querySelector("[data-input=signin-email]") !== null'), 'the e-mail field', 30000);
  }

  async function submitPassword([email, password], on = s) {
    await typeInto(on, '[data-input=signin-email]', email);
    await typeInto(on, '[data-input=signin-password]', password);
    await on.click('.auth-form [data-act=signIn]');
  }

  async function signOut() {
    await drive(s, 'await automation.app.platform.secrets.remove("source.online.tokens");');
  }

  it('signs in with e-mail and password and keeps the tokens', async () => {
    await openDialog();
    await s.screenshot('sign-in-password.png');
    await submitPassword(ACCOUNTS.plain);
    await staysOnDevice();
    const kept = JSON.parse(await storedTokens(s));
    assert.match(kept.accessToken, /.{20,}/);
    assert.match(kept.refreshToken, /.{20,}/);
    assert.ok(kept.expiresAt > Date.now());
    await signOut();
  });

  it('shows the error for a wrong password and keeps nothing', async () => {
    await openDialog();
    await submitPassword([ACCOUNTS.plain[0], 'not-the-password']);
    await dialogShows('The email or password is incorrect.');
    assert.equal(await storedTokens(s), null);
    await press(s, '\uE00C');
    await dialogClosed();
  });

  it('locks the button with the wait the server gives after too many wrong passwords', async () => {
    await openDialog();
    const locked = () => s.exec('return document.querySelector(".auth-form button[type=submit]")?.disabled === true');
    await eventually(async () => {
      if (await locked()) return true;
      await submitPassword([ACCOUNTS.throttled[0], 'not-the-password']);
      return eventually(() => s.exec(`return ${DIALOG}?.querySelector("[aria-busy=true]") === null`), 'the answer').then(locked);
    }, 'the locked button', 30000);
    // The server locks the account for 15 minutes and says so in retry_after.
    assert.match(await dialogShows('Too many attempts'), /15/);
    await s.screenshot('sign-in-locked.png');
    assert.equal(await storedTokens(s), null);
    await press(s, '\uE00C');
    await dialogClosed();
  });

  it('asks for the two-step code, then takes a recovery code instead', async () => {
    // The code the authenticator shows now.
    await openDialog();
    await submitPassword(ACCOUNTS.twoStep);
    await dialogShows('Two-step verification');
    await s.screenshot('sign-in-two-step.png');
    await press(s, ...totp(TOTP_SECRET));
    await press(s, '\uE007');
    await staysOnDevice();
    assert.notEqual(await storedTokens(s), null);
    await signOut();

    // A recovery code works once in place of the code.
    await openDialog();
    await submitPassword(ACCOUNTS.twoStep);
    await dialogShows('Two-step verification');
    await s.exec(`[...${DIALOG}.querySelectorAll('button')].find((b) => b.textContent.includes('recovery code')).click();`);
    await eventually(() => s.exec('return document.activeElement?.tagName === "INPUT"'), 'the recovery field');
    await press(s, ...'abcd0002', '\uE007');
    await staysOnDevice();
    assert.notEqual(await storedTokens(s), null);
    await signOut();
  });

  const linksOpened = () => sandbox.opened().filter((u) => u.startsWith(`${server.url}/authorize?`));

  it('signs in through the browser and the loopback callback', async () => {
    await openDialog();
    await s.click('[data-act=signInBrowser]');
    await dialogShows('Continue in your browser');
    await s.screenshot('sign-in-browser.png');
    const link = await eventually(() => linksOpened()[0], 'the link handed to the browser', 20000);
    assert.equal(await browse(link, ACCOUNTS.browser), `${server.url}/desktop/signed-in?lang=en&theme=light`);
    await staysOnDevice();
    assert.notEqual(await storedTokens(s), null);
    await signOut();
  });

  it('cancels the wait; a late callback gets the canceled page', async () => {
    await openDialog();
    await s.click('[data-act=signInBrowser]');
    const link = await eventually(() => linksOpened()[1], 'the second link handed to the browser', 20000);
    await s.click('[data-act=cancelSignIn]');
    await eventually(() => s.exec('return document.querySelector("[data-act=signInBrowser]") !== null'), 'back on the password step');
    assert.equal(await browse(link, ACCOUNTS.browser), `${server.url}/desktop/sign-in-canceled?lang=en&theme=light`);
    assert.equal(await storedTokens(s), null);
    await press(s, '\uE00C');
    await dialogClosed();
  });

  it('says so when the browser does not start, and the copied link signs in by hand', async () => {
    // An opener that cannot be run: the desktop cannot launch the browser.
    const opener = join(sandbox.dir, 'fake-open');
    chmodSync(opener, 0o644);
    const handed = linksOpened().length;
    try {
      await openDialog();
      await s.click('[data-act=signInBrowser]');
      await eventually(() => s.exec('return document.body.textContent.includes("Couldn’t complete that. Try again.")'), 'the report that the browser did not open', 20000);
      assert.equal(linksOpened().length, handed);
      await s.click('[data-act=copySignInLink]');
      const clipboard = () => execFileSync('xclip', ['-selection', 'clipboard', '-o'], { env: { ...process.env, DISPLAY: display.display }, encoding: 'utf8' });
      const link = await eventually(() => {
        try {
          const text = clipboard();
          return text.startsWith(`${server.url}/authorize?`) ? text : null;
        } catch {
          return null;
        }
      }, 'the link on the clipboard');
      assert.equal(await browse(link, ACCOUNTS.browser), `${server.url}/desktop/signed-in?lang=en&theme=light`);
      await staysOnDevice();
      assert.notEqual(await storedTokens(s), null);
      await signOut();
    } finally {
      chmodSync(opener, 0o755);
    }
  });

  it('draws the password, two-step and browser steps light, dark and in Arabic', async () => {
    for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(s, prefs, 'document.querySelector("#root nav.sidenav") !== null && globalThis.__NIVORA_AUTOMATION__ !== undefined', undefined, 30000);
      await openDialog();
      await s.screenshot(`sign-in-password-${tag}.png`);
      await submitPassword(ACCOUNTS.twoStep);
      await eventually(() => s.exec(`return ${DIALOG}?.querySelector('[role=group], input[autocomplete=one-time-code]') ? true : null`), 'the two-step step', 30000);
      await s.screenshot(`sign-in-two-step-${tag}.png`);
      await press(s, '\uE00C');
      await dialogClosed();
      await openDialog();
      const before = linksOpened().length;
      await s.click('[data-act=signInBrowser]');
      await eventually(() => s.exec('return document.querySelector("[data-act=cancelSignIn]") !== null'), 'the browser step');
      // The server's page comes in the app's language and mode.
      const link = new URL(await eventually(() => linksOpened()[before], 'the link handed to the browser', 20000));
      assert.deepEqual([link.searchParams.get('ui_locales'), link.searchParams.get('theme')], [prefs.language, prefs.mode]);
      await s.screenshot(`sign-in-browser-${tag}.png`);
      await s.click('[data-act=cancelSignIn]');
      await press(s, '\uE00C');
      await dialogClosed();
    }
  });

  it('moves to the online data and merges this device\'s tasks both ways after the restart', async () => {
    await reloadWithPrefs(s, { mode: 'light', language: 'en' }, BOOTED, 'the window', 30000);
    const title = 'Bring the ladder back';
    await drive(s, `${REGISTER_FAMILIES}\n${addTaskInFirstList('')}`, [title]);
    const device = join(sandbox.data, 'nivora.db');
    const taskId = await eventually(() => sqlRows(device, `SELECT id FROM tasks WHERE title = '${title}'`)[0]?.id, 'the task on this device');
    await openDialog();
    await submitPassword(ACCOUNTS.mover);
    await eventually(async () => (await overlay(s))?.type === 'useOnline' || null, 'the offer to use the online data', 30000);
    await s.click('[data-act=useOnlineChoice][data-arg=online]');
    const pid = s.hostPid();
    await s.click('[data-act=useOnlineContinue]');
    await eventually(() => ended(pid), 'the old host to end', 20000);
    const restarted = await eventually(() => (hostsOn(sandbox.data).length > 0 ? hostsOn(sandbox.data) : null), 'the restarted host', 20000);
    await s.stop();
    for (const { pid: other } of restarted) await killTree(other);
    s = await startSession(sandbox, { NIVORA_E2E_ONLINE_SERVICE_URL: server.url });
    await eventually(() => s.exec(`return ${BOOTED} && __NIVORA_AUTOMATION__.app.source.id === "online"`), 'the window on the online data', 30000);
    // The sandbox has no keyring, so the tokens did not outlive the host: they go where earlier versions kept them.
    const { access_token: token, refresh_token: refresh } = await signInElsewhere(server.url, ACCOUNTS.mover);
    await s.exec(`localStorage.setItem('nivora-secret:source.online.tokens', JSON.stringify({ accessToken: arguments[0], refreshToken: arguments[1], expiresAt: Date.now() + 600000 }));`,
      [token, refresh]);

    const welcome = () => eventually(async () => ((await overlay(s))?.type === 'onlineWelcome' ? overlay(s) : null), 'the welcome', 30000);
    assert.deepEqual(await welcome(), { type: 'onlineWelcome', merge: true });
    // Not handled yet: the welcome opens again after a reload, so each look gets its own picture.
    for (const [prefs, tag] of [[{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar'], [{ mode: 'light', language: 'en' }, 'light']]) {
      await reloadWithPrefs(s, prefs, BOOTED, 'the window', 30000);
      await welcome();
      await eventually(() => s.exec('return document.querySelector("[data-act=mergeChoice][data-arg=both]") !== null || null'), 'the merge choice');
      await s.screenshot(`online-welcome-${tag}.png`);
    }
    await s.click('[data-act=mergeChoice][data-arg=both]');
    await s.click('[data-act=mergeContinue]');
    await eventually(() => s.exec('return document.querySelector("[data-act=welcomeDone]") !== null || null'), 'the merge done', 60000);
    await s.screenshot('online-welcome-done-light.png');
    assert.match(await s.exec('return document.querySelector("[role=dialog]").textContent'), /Uploaded \d+ tasks? to Nivora Online\./);
    assert.equal(await s.exec('return localStorage.getItem("nivora.pref.onlineWelcome")'), null);
    await s.click('[data-act=welcomeDone]');
    await dialogClosed();

    const replica = join(sandbox.data, 'nivora-src-online.db');
    assert.ok(existsSync(replica), 'the online replica on disk');
    await eventually(() => sqlRows(replica, `SELECT id FROM tasks WHERE id = '${taskId}' AND deleted_at IS NULL`).length > 0 || null, 'the task in the online replica', 30000);
    await eventually(async () => {
      const pulled = await callServer(server.url, 'GET', '/api/sync/pull?since=0&limit=500&proto=2', { token });
      return (pulled.status === 200 && JSON.stringify(pulled.body).includes(taskId)) || null;
    }, 'the task on the server', 30000);
  });

  it('moves to the online data by itself when the person lets the offer count down', async () => {
    // A program of its own: the cases above leave theirs on the online data.
    const own = makeSandbox(display.display);
    let session = await startSession(own, { NIVORA_E2E_ONLINE_SERVICE_URL: server.url });
    try {
      await eventually(() => session.exec(`return ${BOOTED}`), 'the booted app', 30000);
      await openDialog(session);
      await submitPassword(ACCOUNTS.waiter, session);
      const offer = () => session.exec(`const d = [...document.querySelectorAll('[role=dialog]')].find((e) => e.querySelector('[data-act=useOnlineContinue]'));
        return d ? { caption: d.querySelector('p.t-caption')?.textContent ?? '', online: d.querySelector('[data-act=useOnlineChoice][data-arg=online]')?.getAttribute('aria-checked') } : null;`);
      const first = await eventually(offer, 'the offer to use the online data', 30000);
      assert.equal(first.online, 'true', 'online is the choice to begin with');
      const seconds = (caption) => Number(/Your choice applies in (\d+) seconds?/.exec(caption)?.[1]);
      // The caption counts down to a lower number while nobody touches the dialog.
      const start = seconds(first.caption);
      assert.ok(start >= 1 && start <= 10, first.caption);
      const pid = session.hostPid();
      await eventually(async () => {
        const now = await offer().catch(() => null);
        return now === null || seconds(now.caption) < start || null;
      }, 'the countdown to tick', 15000);
      await eventually(() => ended(pid), 'the host to restart into the online data', 30000);
      const restarted = await eventually(() => (hostsOn(own.data).length > 0 ? hostsOn(own.data) : null), 'the restarted host', 20000);
      await session.stop();
      for (const { pid: other } of restarted) await killTree(other);
      session = await startSession(own, { NIVORA_E2E_ONLINE_SERVICE_URL: server.url });
      await eventually(() => session.exec(`return ${BOOTED} && __NIVORA_AUTOMATION__.app.source.id === "online"`), 'the window on the online data', 30000);
    } finally {
      await session.stop();
      for (const { pid } of hostsOn(own.data)) await killTree(pid);
      own.remove();
    }
  });
});
