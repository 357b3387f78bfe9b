// The account journey on a self-hosted server: the window opens on a server
// data source, reads the server's public config, signs in with a password
// from the sign-in dialog (and through the browser), and the tokens it keeps
// are the ones the server knows. A second device holds a session of its own,
// which later steps (password change, device sign-out) act on.
// Needs the nivora-e2e binary, nivora-server and zbarimg.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { bootOutcome, drive, eventually, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';
import { browseSignIn, callServer, signInElsewhere, startAccountServer, typeInto } from './account-server.mjs';

// ---- What the journey touches on screen: extend here as the account pages land. ----
const SEL = {
  dialog: '[role=dialog] .auth-body',
  email: '[data-input=signin-email]',
  password: '[data-input=signin-password]',
  submit: '.auth-form [data-act=signIn]',
  browser: '[data-act=signInBrowser]',
  shell: '#root nav.sidenav',
};

/**
 * Opens the sign-in dialog for the open server. Today nothing on a server
 * source's screens offers it; the app opens it with these records (the
 * session-ended prompt's, and the data-source switch's with the server's
 * name). Swap for the account page's entry once it lands.
 */
const signInRecords = (src) => ({
  prompt: { type: 'signIn', step: 'password', src: 'server', expired: true, sourceId: src.id, origin: src.url },
  switch: { type: 'signIn', src: 'server', sourceId: src.id, origin: src.url, name: src.label },
});
// Steps to come once the account page and its dialogs are on screen, each
// checked against the server (callServer with the kept tokens, liveSessions):
// edit the profile; change the password (the device of signInElsewhere loses
// its session, this one keeps it); turn two-step on (the QR read by
// readQrOnScreen equals the enrolment URI; codes from totp(key) — one code
// works once, so the next step waits for the next 30-second window) and off;
// sign out the other device; delete the account.
// ---- end of the screen-facing block ----

const locale = { LANG: 'C.UTF-8', LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '' };
const ADA = ['ada@example.com', 'correct-horse-battery'];
const BEA = ['bea@example.com', 'lantern-moss-quartz'];
const BOOTED = `globalThis.__NIVORA_AUTOMATION__ !== undefined && document.querySelector(${JSON.stringify(SEL.shell)}) !== null`;

describe('an account on a self-hosted server', () => {
  let display;
  let sandbox;
  let server;
  let s;
  let home;
  before(async () => {
    display = await startDisplay();
    sandbox = makeSandbox(display.display);
    server = await startAccountServer(join(sandbox.dir, 'server'), [ADA, BEA]);
    s = await startSession(sandbox, locale);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    // The device's registry names the server and opens it, as adding a server leaves it.
    home = { id: 'ds_home', kind: 'server', label: 'Home server', url: server.url };
    await reloadWithPrefs(s, { dataSources: [home], activeSourceId: home.id }, BOOTED, 'the window on the server', 30000);
  });
  after(async () => {
    await s?.stop();
    server?.stop();
    sandbox?.remove();
    await display?.stop();
  });

  const overlay = () => drive(s, 'return automation.app.ui.get().overlay;');
  const storedTokens = async (id) => JSON.parse((await drive(s, 'return automation.app.platform.secrets.get(args[0]);', [`source.${id}.tokens`])) ?? 'null');
  const forget = (id) => drive(s, 'await automation.app.platform.secrets.remove(args[0]);', [`source.${id}.tokens`]);
  const dialogText = () => s.exec(`return document.querySelector(${JSON.stringify(SEL.dialog)})?.closest('[role=dialog]')?.textContent ?? null`);
  const dialogClosed = () => eventually(async () => (await overlay()) === null || null, 'the dialog closed', 30000);
  const serverDb = () => join(sandbox.dir, 'server', 'server.db');

  async function openSignIn(record) {
    await drive(s, 'automation.app.ui.patch({ overlay: args[0] });', [record]);
    await eventually(() => s.exec(`return document.querySelector(${JSON.stringify(SEL.email)}) !== null`), 'the e-mail field', 30000);
  }

  async function signInWithPassword([email, password]) {
    await typeInto(s, SEL.email, email);
    await typeInto(s, SEL.password, password);
    await s.click(SEL.submit);
    await dialogClosed();
  }

  /** The account's live sessions in the server's database, oldest first. */
  const liveSessions = (email) => sqlRows(serverDb(), `SELECT s.id, s.app FROM sessions s JOIN accounts a ON a.id = s.account_id
    WHERE a.email = '${email}' AND s.revoked_at IS NULL ORDER BY s.created_at, s.rowid`);

  it('opens on the server source with a replica of its own', async () => {
    const source = await drive(s, 'return automation.app.source;');
    assert.deepEqual({ kind: source.kind, id: source.id, url: source.url }, { kind: 'server', id: home.id, url: server.url });
    assert.ok(existsSync(join(sandbox.data, `nivora-src-${home.id}.db`)), 'the server source has its own database file');
    assert.equal((await drive(s, 'return automation.app.ui.get().source;')), 'server');
  });

  it('reads the server version and schema from its public config', async () => {
    // What "Copy details" on the About page and the crash screen ask for on a server source.
    const { version, schema } = (await callServer(server.url, 'GET', '/api/auth/config')).body;
    const read = await drive(s, `const ok = await automation.app.diagnostics.refreshServerFacts();
      return { ok, facts: automation.app.diagnostics.serverFacts() };`);
    assert.deepEqual(read, { ok: true, facts: { version, schema, supportEmail: null } });
    assert.equal(await s.exec('return document.body.textContent.includes("Couldn’t complete that. Try again.")'), false);
  });

  for (const form of ['prompt', 'switch']) {
    it(`signs in to the server from the ${form} dialog and keeps tokens the server accepts`, async () => {
      // Another device is signed in already: its session must survive this sign-in.
      const elsewhere = await signInElsewhere(server.url, ADA);
      await openSignIn(signInRecords(home)[form]);
      assert.match(await dialogText(), /Sign in to Server “Home server”/);
      if (form === 'prompt') assert.match(await dialogText(), /Your session on Server “Home server” ended/);
      await signInWithPassword(ADA);
      const kept = await storedTokens(home.id);
      assert.ok(kept?.expiresAt > Date.now(), 'tokens under the server source');
      assert.equal(await storedTokens('online'), null, 'nothing under the online service');
      const me = await callServer(server.url, 'GET', '/api/auth/me', { token: kept.accessToken });
      assert.equal(me.status, 200);
      assert.equal(me.body.email, ADA[0]);
      const sessions = (await callServer(server.url, 'GET', '/api/auth/sessions', { token: kept.accessToken })).body.sessions;
      const current = sessions.find((x) => x.current);
      assert.equal(current?.app, 'desktop');
      assert.ok(sessions.some((x) => !x.current && x.app === 'web'), 'the other device is still signed in');
      assert.deepEqual(liveSessions(ADA[0]).slice(-2).map((x) => x.app), ['web', 'desktop']);
      // The other device's tokens still work too.
      assert.equal((await callServer(server.url, 'GET', '/api/auth/me', { token: elsewhere.access_token })).status, 200);
      await forget(home.id);
    });
  }

  it('signs in to the server through the browser', async () => {
    await openSignIn(signInRecords(home).switch);
    const before = sandbox.opened().length;
    await s.click(SEL.browser);
    const link = await eventually(() => sandbox.opened().slice(before).find((u) => u.startsWith(`${server.url}/authorize?`)), 'the link handed to the browser', 20000);
    assert.equal(await browseSignIn(link, BEA), `${server.url}/desktop/signed-in?lang=en&theme=light`);
    await dialogClosed();
    const kept = await storedTokens(home.id);
    assert.equal((await callServer(server.url, 'GET', '/api/auth/me', { token: kept.accessToken })).body.email, BEA[0]);
    assert.deepEqual(liveSessions(BEA[0]).map((x) => x.app), ['desktop']);
    await forget(home.id);
  });

  it('draws the server sign-in light, dark and in Arabic', async () => {
    for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(s, prefs, BOOTED, 'the page after reload', 30000);
      assert.equal((await drive(s, 'return automation.app.source.id;')), home.id);
      await openSignIn(signInRecords(home).prompt);
      await s.screenshot(`account-server-sign-in-${tag}.png`);
      await press(s, '\uE00C');
      await dialogClosed();
    }
  });
});
