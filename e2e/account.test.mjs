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
import { artifacts, bootOutcome, drive, ended, eventually, hostsOn, killTree, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';
import { browseSignIn, callServer, readQrOnScreen, signInElsewhere, startAccountServer, totp, typeInto } from './account-server.mjs';

// ---- What the journey touches on screen: extend here as the account pages land. ----
const SEL = {
  dialog: '[role=dialog] .auth-body',
  email: '[data-input=signin-email]',
  password: '[data-input=signin-password]',
  submit: '.auth-form [data-act=signIn]',
  browser: '[data-act=signInBrowser]',
  shell: '#root nav.sidenav',
  chip: '#anchor-account',
  accountItem: '[role=menu] [data-arg="settings:account"]',
  page: '.settings-page[data-section=account]',
  card: '.settings-page[data-section=account] .set-profile',
  rowButton: (arg) => `.settings-page[data-section=account] [data-act=cfgDialog][data-arg="${arg}"]`,
  dialog2: '(document.querySelector("[role=alertdialog]") ?? document.querySelector("[role=dialog]"))',
  sessionRow: '.settings-page[data-section=account] [data-row^="s-"]',
  qr: '.set-qr svg',
  key: '.set-key',
  codes: '.set-codes li',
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
    for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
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

  // Signed out, the first sync run after a start ends asking for a sign-in. Waiting for that
  // prompt keeps it from reopening the dialog after the test has signed in or closed it.
  const syncAsksSignIn = () => eventually(async () => (await drive(s, 'return automation.app.sync?.status().state ?? null;')) === 'signin' || null, 'sync asking for a sign-in', 30000);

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
    // The same person as before: this replica already syncs for them, so no other account's changes are held.
    const earlier = liveSessions(ADA[0]).length;
    assert.equal(await browseSignIn(link, ADA), `${server.url}/desktop/signed-in?lang=en&theme=light`);
    await dialogClosed();
    const kept = await storedTokens(home.id);
    assert.equal((await callServer(server.url, 'GET', '/api/auth/me', { token: kept.accessToken })).body.email, ADA[0]);
    assert.deepEqual(liveSessions(ADA[0]).slice(earlier).map((x) => x.app), ['desktop']);
    await forget(home.id);
  });

  it('draws the server sign-in light, dark and in Arabic', async () => {
    for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(s, prefs, BOOTED, 'the page after reload', 30000);
      assert.equal((await drive(s, 'return automation.app.source.id;')), home.id);
      await syncAsksSignIn();
      await openSignIn(signInRecords(home).prompt);
      await s.screenshot(`account-server-sign-in-${tag}.png`);
      await press(s, '\uE00C');
      await dialogClosed();
    }
  });
  // ---- The journey a person takes through Settings › Account, one step after another. ----
  const kept = () => storedTokens(home.id);
  const me = async () => callServer(server.url, 'GET', '/api/auth/me', { token: (await kept()).accessToken });
  const shownDialog = () => s.exec(`return ${SEL.dialog2}?.textContent ?? null`);
  const dialogWith = (text) => eventually(() => shownDialog().then((t) => (t?.includes(text) ? t : null)), `the dialog with ${text}`, 20000);
  const accountRow = (email) => sqlRows(serverDb(), `SELECT display_name, totp_secret FROM accounts WHERE email = '${email}'`)[0] ?? null;
  const cardText = () => s.exec(`return document.querySelector(${JSON.stringify(SEL.card)})?.textContent ?? null`);

  /** Settings › Account from the account menu, as a person opens it; resolves once the page lists the sessions. */
  async function openAccountPage() {
    await s.click(SEL.chip);
    await eventually(() => s.exec(`return document.querySelector(${JSON.stringify(SEL.accountItem)}) !== null`), 'the account menu', 20000);
    await s.click(SEL.accountItem);
    await eventually(() => s.exec(`return document.querySelector(${JSON.stringify(SEL.sessionRow)}) !== null`), 'the account page with its sessions', 30000);
  }

  /** Clicks the page's button that opens `arg`'s dialog and waits for the dialog showing `text`. */
  async function openFromPage(arg, text) {
    await s.exec('document.querySelector(arguments[0]).scrollIntoView({ block: "center" });', [SEL.rowButton(arg)]);
    await s.click(SEL.rowButton(arg));
    return dialogWith(text);
  }
  const dialogGone = () => eventually(() => s.exec(`return ${SEL.dialog2} === null || null`), 'the dialog closed', 20000);

  /** Types a one-time code as a person does: a click on the cells, then the digits. */
  async function typeCode(cellsOf, code) {
    await s.click(cellsOf);
    await press(s, ...code);
  }

  it('opens Settings › Account from the account menu, signed in, with the person on its card', async () => {
    await reloadWithPrefs(s, { mode: 'light', language: 'en' }, BOOTED, 'the window on the server', 30000);
    await syncAsksSignIn();
    await openSignIn(signInRecords(home).prompt);
    await signInWithPassword(ADA);
    await openAccountPage();
    const person = (await me()).body;
    assert.equal(person.email, ADA[0]);
    const card = await eventually(() => cardText().then((t) => (t?.includes(ADA[0]) ? t : null)), 'the card with the e-mail', 20000);
    assert.ok(card.includes(person.displayName || ADA[0]), card);
    assert.match(card, /Home server/);
  });

  it('saves a new name through "Edit profile" at the server', async () => {
    await s.click(`${SEL.card} [data-act=cfgDialog][data-arg=editProfile]`);
    await dialogWith('Edit profile');
    await eventually(() => s.exec('return document.getElementById("acct-profile-email")?.value || null'), 'the profile filled in', 20000);
    await typeInto(s, '#acct-profile-name', 'Ada King');
    await s.click('[data-act=saveProfile]');
    await dialogGone();
    assert.equal((await me()).body.displayName, 'Ada King');
    assert.equal(accountRow(ADA[0]).display_name, 'Ada King');
    await eventually(() => cardText().then((t) => t?.includes('Ada King') || null), 'the card with the new name', 20000);
  });

  it('changes the password: the other device loses its session, this one keeps working', async () => {
    const elsewhere = await signInElsewhere(server.url, ADA);
    const next = 'violet-anchor-harbour';
    await openFromPage('changePassword', 'Change password');
    await typeInto(s, '#acct-password-current', ADA[1]);
    await typeInto(s, '#acct-password-new', next);
    await typeInto(s, '#acct-password-again', next);
    await s.click('[role=dialog] [data-act=changePassword]');
    await dialogGone();
    ADA[1] = next;
    assert.equal((await callServer(server.url, 'POST', '/api/auth/refresh', { body: { refresh_token: elsewhere.refresh_token } })).status, 401);
    assert.deepEqual(liveSessions(ADA[0]).map((x) => x.app), ['desktop'], 'only this device is still signed in');
    assert.equal((await me()).status, 200);
  });

  it('turns two-step on from the QR code on screen and off with a recovery code', async () => {
    await openAccountPage();
    await openFromPage('twoStep', 'Step 1 of 3');
    const key = await eventually(() => s.exec(`return document.querySelector(${JSON.stringify(SEL.key)})?.textContent || null`), 'the key shown', 20000);
    await eventually(() => s.exec(`return document.querySelector(${JSON.stringify(SEL.qr)})?.childElementCount > 0 || null`), 'the QR drawn', 20000);
    await s.screenshot('account-two-step-qr-light.png');
    const uri = `otpauth://totp/Nivora:${encodeURIComponent(ADA[0])}?secret=${key}&issuer=Nivora&algorithm=SHA1&digits=6&period=30`;
    assert.equal(await readQrOnScreen(s, SEL.qr, artifacts), uri);
    assert.equal(accountRow(ADA[0]).totp_secret, null, 'not on before a code proves the key');
    await s.click('[role=dialog] [data-act=twoStepContinue]');
    await dialogWith('Step 2 of 3');
    await typeCode('[role=dialog] .code-field', totp(key));
    await s.click('[role=dialog] [data-act=twoStepVerify]');
    await dialogWith('Step 3 of 3');
    const codes = await s.exec(`return [...document.querySelectorAll(${JSON.stringify(SEL.codes)})].map((li) => li.textContent)`);
    assert.ok(codes.length >= 8 && codes.every((c) => /^[0-9a-f]{4}-[0-9a-f]{4}$/.test(c)), codes.join(' '));
    assert.equal(accountRow(ADA[0]).totp_secret, key);
    assert.equal((await me()).body.mfaEnabled, true);
    await s.click('[role=dialog] [data-act=codesSaved]');
    await s.click('[role=dialog] [data-act=twoStepFinish]');
    await dialogGone();
    // The code just used works once; a recovery code turns it off.
    await openFromPage('twoStepOff', 'Turn off two-step verification?');
    await s.click('[role=alertdialog] [data-act=turnOffMode]');
    await typeInto(s, '#acct-turnoff-recovery', codes[0]);
    await s.click('[role=alertdialog] [data-act=twoStepOff]');
    await dialogGone();
    assert.equal(accountRow(ADA[0]).totp_secret, null);
    assert.equal((await me()).body.mfaEnabled, false);
  });

  it('signs one other device out from the sessions list', async () => {
    const other = await signInElsewhere(server.url, ADA, { app: 'desktop', os: 'windows', clientName: 'Work PC' });
    const listed = (await callServer(server.url, 'GET', '/api/auth/sessions', { token: (await kept()).accessToken })).body.sessions;
    const target = listed.find((x) => !x.current);
    assert.equal(listed.length, 2);
    // The page lists the devices as they were when it opened: away to another page and back.
    await s.click('.settings-nav [data-act=setSection][data-arg=appearance]');
    await eventually(() => s.exec('return document.querySelector(".settings-page[data-section=appearance]") !== null || null'), 'the appearance page', 20000);
    await openAccountPage();
    await eventually(() => s.exec(`return document.querySelector(${JSON.stringify(SEL.rowButton(`revokeSession:${target.id}`))}) !== null || null`), 'the other device listed', 20000);
    await openFromPage(`revokeSession:${target.id}`, 'Sign out');
    await s.click('[role=alertdialog] [data-act=revokeSession]');
    await dialogGone();
    assert.equal((await callServer(server.url, 'POST', '/api/auth/refresh', { body: { refresh_token: other.refresh_token } })).status, 401);
    assert.deepEqual(liveSessions(ADA[0]).map((x) => x.app), ['desktop']);
    assert.equal((await me()).status, 200);
  });

  it('draws the account page light, dark and in Arabic', async () => {
    const tokens = await kept();
    for (const [prefs, tag] of [[{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar'], [{ mode: 'light', language: 'en' }, 'light']]) {
      await reloadWithPrefs(s, prefs, BOOTED, 'the page after reload', 30000);
      // The sandbox has no keyring: the kept tokens live as long as the page.
      await drive(s, 'await automation.app.platform.secrets.set(args[0], JSON.stringify(args[1]));', [`source.${home.id}.tokens`, tokens]);
      await openAccountPage();
      await eventually(() => cardText().then((t) => t?.includes('Ada King') || null), 'the card with the name', 20000);
      await s.screenshot(`account-page-${tag}.png`);
      await s.exec('document.querySelector(arguments[0]).scrollIntoView({ block: "start" });', ['.settings-page[data-section=account] [data-row=email]']);
      await s.screenshot(`account-page-rows-${tag}.png`);
    }
  });

  /**
   * The program this device starts in place of `pid`, held still once `pid`
   * has ended, before its page is up: it is the next start, which this test
   * starts again under the driver to see what it shows.
   */
  async function holdRestart(pid) {
    const end = Date.now() + 20000;
    while (Date.now() < end) {
      const next = ended(pid) && hostsOn(sandbox.data).find((h) => h.pid !== pid);
      if (next) {
        process.kill(next.pid, 'SIGSTOP');
        return next;
      }
      await new Promise((ok) => setTimeout(ok, 5));
    }
    throw new Error('no restarted host');
  }

  it('deletes the account, removes this device\'s copy and says so at the next start', async () => {
    const replica = join(sandbox.data, `nivora-src-${home.id}.db`);
    assert.ok(existsSync(replica));
    const pid = s.hostPid();
    await openFromPage('deleteAccount', 'Delete your account?');
    await typeInto(s, '#acct-delete-confirm', ADA[0]);
    await typeInto(s, '#acct-delete-password', ADA[1]);
    await s.click('[role=alertdialog] .radio-group [data-arg=remove]');
    const restarted = holdRestart(pid);
    await s.click('[role=alertdialog] [data-act=deleteAccount]');
    const held = await restarted;
    assert.equal(accountRow(ADA[0]), null, 'the server no longer knows the account');
    assert.equal((await callServer(server.url, 'POST', '/api/auth/login', { body: { identifier: ADA[0], password: ADA[1] } })).status === 200, false);
    assert.equal(existsSync(replica), false, 'this device\'s copy removed');
    await killTree(held.pid);
    await s.stop().catch(() => undefined);
    s = await startSession(sandbox, locale);
    await eventually(() => s.exec(`return ${BOOTED}`), 'the next start', 30000);
    assert.equal(await drive(s, 'return automation.app.source.kind;'), 'device');
    await eventually(() => s.exec('return document.body.textContent.includes("Your account was deleted") || null'), 'the deletion toast', 20000);
    await s.screenshot('account-deleted-next-start-light.png');
  });
});
