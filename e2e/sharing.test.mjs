// Sharing between two accounts in two programs on one real nivora-server:
// A shares a list and invites B by e-mail, B accepts on the Sharing page, A
// makes B a viewer, B joins a project with an invite code, and B leaves the
// list. Each step is checked in the server's database; the share dialog and
// the Sharing page are drawn light, dark and in Arabic. A deletes a list B
// joined (the dialog names B, the share stops first) and B's page for it says
// B lost access. A's revokes of invite codes reach the server when A quits,
// and after a crash once A runs again.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { signInElsewhere, startAccountServer, typeInto } from './account-server.mjs';
import { REGISTER_FAMILIES, drive, ended, eventually, hostsOn, killTree, makeSandbox, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';

const ADA = ['ada@example.com', 'correct-horse-battery'];
const BEA = ['bea@example.com', 'battery-staple-horse'];
const SOURCE = { id: 'ds_share', kind: 'server', label: 'Team server' };
const BOOTED = `document.querySelector("#root nav.sidenav") !== null && globalThis.__NIVORA_AUTOMATION__ !== undefined
  && __NIVORA_AUTOMATION__.app.source.id === "${SOURCE.id}"`;
const DIALOG = '[...document.querySelectorAll("[role=dialog], [role=alertdialog]")].at(-1)';

describe('sharing a list and a project between two accounts', () => {
  let display;
  let server;
  let serverDb;
  let a;
  let b;
  const programs = [];

  const q = (sql, ...params) => sqlRows(serverDb, params.reduce((text, p) => text.replace('?', `'${String(p).replace(/'/g, "''")}'`), sql));
  const accountId = (email) => q('SELECT id FROM accounts WHERE email = ?', email)[0]?.id;

  /** Opens the window on the server source in a look, then stores the account's tokens (the sandbox has no keyring). */
  async function openAs(program, prefs = {}) {
    await reloadWithPrefs(program.s, { dataSources: [{ ...SOURCE, url: server.url }], activeSourceId: SOURCE.id, mode: 'light', language: 'en', ...prefs },
      BOOTED, 'the window on the server', 30000);
    const t = program.tokens;
    await drive(program.s, 'await automation.app.platform.secrets.set(args[0], JSON.stringify(args[1]));',
      [`source.${SOURCE.id}.tokens`, { accessToken: t.access_token, refreshToken: t.refresh_token, expiresAt: Date.now() + 600000 }]);
    await drive(program.s, 'automation.app.ui.patch({ overlay: null });');
  }

  async function openProgram(credentials) {
    const sandbox = makeSandbox(display.display);
    const s = await startSession(sandbox);
    await eventually(() => s.exec('return globalThis.__NIVORA_AUTOMATION__ !== undefined && document.querySelector("#root nav.sidenav") !== null'), 'the booted app', 30000);
    const program = { sandbox, s, tokens: await signInElsewhere(server.url, credentials, { app: 'desktop', os: 'linux', clientName: 'Nivora' }) };
    programs.push(program);
    await openAs(program);
    return program;
  }

  const dialogText = (s) => s.exec(`return ${DIALOG}?.textContent ?? null`);
  const waitDialog = (s, text, what = text) => eventually(async () => ((await dialogText(s))?.includes(text) ? true : null), what, 20000);
  const openShare = async (s, id, text) => {
    await drive(s, 'automation.app.ui.patch({ overlay: null });');
    await drive(s, 'automation.app.ui.patch({ overlay: { type: "share", arg: args[0] } });', [id]);
    await waitDialog(s, text, `the share dialog with ${text}`);
  };
  const makeList = (s, name) => drive(s, `${REGISTER_FAMILIES}
    const made = await app.commands.run('list.create', { name: args[0] });
    if (!made.ok) throw new Error('list.create failed');
    return made.result.consequences.listId;`, [name]);
  const makeProject = (s, name) => drive(s, `${REGISTER_FAMILIES}
    if (!app.commands.has('project.create')) app.commands.register(families.nav);
    const made = await app.commands.run('project.create', { name: args[0] });
    if (!made.ok) throw new Error('project.create failed');
    return made.result.consequences.projectId;`, [name]);
  const openSharingPage = async (s, ready) => {
    await drive(s, 'automation.app.ui.patch({ overlay: null }); automation.app.router.navigate({ view: "sharing" });');
    await eventually(() => s.exec(`return ${ready}`), 'the Sharing page', 20000);
  };
  const shareOf = (entityId) => q('SELECT id FROM shares WHERE entity_id = ? AND stopped_at IS NULL', entityId)[0]?.id;
  const memberRole = (shareId, email) => q('SELECT role FROM share_members WHERE share_id = ? AND account_id = ? AND removed_at IS NULL', shareId, accountId(email))[0]?.role ?? null;

  before(async () => {
    display = await startDisplay();
    const dir = makeSandbox(display.display).dir;
    server = await startAccountServer(join(dir, 'server'), [ADA, BEA]);
    serverDb = join(dir, 'server', 'server.db');
    a = await openProgram(ADA);
    b = await openProgram(BEA);
  });
  after(async () => {
    for (const { s, sandbox } of programs) {
      await s.stop();
      for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
      sandbox.remove();
    }
    server?.stop();
    await display?.stop();
  });

  let listId;
  let projectId;

  it('shares a list from its dialog and invites B by e-mail', async () => {
    listId = await makeList(a.s, 'Groceries');
    await openShare(a.s, listId, 'Share this list');
    await a.s.click('[data-act=createShare]');
    await waitDialog(a.s, 'People with access', 'the owner dialog');
    const shareId = shareOf(listId);
    assert.ok(shareId, 'the share on the server');
    assert.equal(memberRole(shareId, ADA[0]), 'owner');

    await typeInto(a.s, '.share-invite input[type=email]', 'BEA@example.com ');
    await a.s.click('[data-act=invitePerson]');
    await eventually(() => (q("SELECT email FROM share_invites WHERE share_id = ? AND kind = 'email'", shareId)[0] ? true : null), 'the invitation on the server');
    await waitDialog(a.s, 'Invited', 'the pending invitation in the dialog');
    // The same address again is refused in the dialog, without a second invitation.
    await typeInto(a.s, '.share-invite input[type=email]', 'bea@example.com');
    await a.s.click('[data-act=invitePerson]');
    await waitDialog(a.s, 'already has access or an invitation', 'the duplicate error');
    assert.equal(q('SELECT count(*) AS n FROM share_invites WHERE share_id = ?', shareId)[0].n, 1);
  });

  it('lets B accept the invitation on the Sharing page', async () => {
    await openSharingPage(b.s, 'document.querySelector("[data-act=acceptInvitation]") !== null');
    assert.match(await b.s.exec('return document.querySelector(".sharing-page").textContent'), /invited you to “Groceries”/);
    await b.s.click('[data-act=acceptInvitation]');
    const shareId = shareOf(listId);
    await eventually(() => (memberRole(shareId, BEA[0]) === 'editor' ? true : null), 'B an editor on the server');
    await eventually(() => b.s.exec('return document.querySelector(".sharing-page").textContent.includes("Owned by") || null'), 'the list under Shared with you');
  });

  it('lets A make B a viewer from the role menu', async () => {
    const bea = accountId(BEA[0]);
    await openShare(a.s, listId, BEA[0]);
    await a.s.click(`#anc-role-${bea}`);
    await eventually(() => a.s.exec('return document.querySelector("[role=menuitemradio][data-arg=viewer]") !== null || null'), 'the role menu');
    await a.s.click('[role=menuitemradio][data-arg=viewer]');
    await eventually(() => (memberRole(shareOf(listId), BEA[0]) === 'viewer' ? true : null), 'B a viewer on the server');
    await waitDialog(a.s, 'Viewer', 'the new role in the dialog');
  });

  it('lets B join a project with an invite code A made', async () => {
    projectId = await makeProject(a.s, 'Launch');
    await openShare(a.s, projectId, 'Share this project');
    await a.s.click('[data-act=createShare]');
    await waitDialog(a.s, 'No active invite codes', 'the project\'s owner dialog');
    await a.s.click('[data-act=openCodeForm]');
    await a.s.click('[data-act=createInviteCode]');
    const shareId = shareOf(projectId);
    const code = await eventually(() => q("SELECT code FROM share_invites WHERE share_id = ? AND kind = 'code'", shareId)[0]?.code ?? null, 'the code on the server');
    await eventually(() => a.s.exec('return document.querySelector(".share-code__code")?.textContent ?? null'), 'the code in the dialog');

    await openSharingPage(b.s, 'document.querySelector("[data-act=joinByCode]") !== null');
    // A pasted link with a lower-case, spaced code joins with that code.
    await typeInto(b.s, '.share-join input', `nivora://join/${code.slice(0, 4).toLowerCase()}-${code.slice(4)}`);
    await b.s.click('[data-act=joinByCode]');
    await eventually(() => (memberRole(shareId, BEA[0]) === 'editor' ? true : null), 'B in the project on the server');
    await eventually(() => b.s.exec('return document.querySelector(".sharing-page").textContent.includes("Launch") || null'), 'the project on the page');
    // A text without a valid code is refused on the page, with no request.
    await typeInto(b.s, '.share-join input', 'https://example.org/join/NOPE');
    await b.s.click('[data-act=joinByCode]');
    await eventually(() => b.s.exec('return document.querySelector(".sharing-page").textContent.includes("That code isn’t valid") || null'), 'the invalid-code error');
  });

  it('draws the share dialog and the Sharing page light, dark and in Arabic', async () => {
    for (const [name, prefs] of [['light', {}], ['dark', { mode: 'dark' }], ['ar', { language: 'ar' }]]) {
      await openAs(a, prefs);
      await openShare(a.s, listId, prefs.language === 'ar' ? 'bea@example.com' : 'People with access');
      await a.s.screenshot(`sharing-dialog-${name}.png`);
      await openShare(a.s, projectId, prefs.language === 'ar' ? 'Launch' : 'Invite codes');
      await eventually(() => a.s.exec('return document.querySelector(".share-code__code") !== null || null'), 'the code row');
      await a.s.screenshot(`sharing-codes-${name}.png`);
      await openAs(b, prefs);
      await openSharingPage(b.s, 'document.querySelector(".share-join") !== null && document.querySelectorAll(".share-person").length >= 2');
      await b.s.screenshot(`sharing-page-${name}.png`);
    }
    await openAs(a);
    await openAs(b);
  });

  it('lets B leave the list from the Sharing page', async () => {
    await openSharingPage(b.s, `document.querySelector('[data-act=shareConfirm][data-arg="leave:${listId}"]') !== null`);
    await b.s.click(`[data-act=shareConfirm][data-arg="leave:${listId}"]`);
    await waitDialog(b.s, 'Leave “Groceries”?', 'the leave confirmation');
    await b.s.click('[data-act=share-leave]');
    await eventually(() => (memberRole(shareOf(listId), BEA[0]) === null ? true : null), 'B gone from the list on the server');
    await eventually(() => b.s.exec(`return document.querySelector('[data-arg="leave:${listId}"]') === null || null`), 'the list gone from the page');
    assert.equal(memberRole(shareOf(projectId), BEA[0]), 'editor', 'the project share stays');
  });

  it('lets A delete a list B joined, naming B first, and tells B the access ended', async () => {
    const looks = [['light', 'light', 'en'], ['dark', 'dark', 'en'], ['ar', 'light', 'ar']];
    const look = (s, mode, language) => drive(s, 'automation.app.settings.set("mode", args[0]); automation.app.settings.set("language", args[1]);', [mode, language]);
    const errands = await makeList(a.s, 'Errands');
    await openShare(a.s, errands, 'Share this list');
    await a.s.click('[data-act=createShare]');
    await waitDialog(a.s, 'No active invite codes', 'the list\'s owner dialog');
    await a.s.click('[data-act=openCodeForm]');
    await a.s.click('[data-act=createInviteCode]');
    const shareId = await eventually(() => shareOf(errands) ?? null, 'the share on the server');
    const code = await eventually(() => q("SELECT code FROM share_invites WHERE share_id = ? AND kind = 'code'", shareId)[0]?.code ?? null, 'the code');
    await openSharingPage(b.s, 'document.querySelector("[data-act=joinByCode]") !== null');
    await typeInto(b.s, '.share-join input', code);
    await b.s.click('[data-act=joinByCode]');
    await eventually(() => (memberRole(shareId, BEA[0]) === 'editor' ? true : null), 'B in the list on the server');
    const onB = (present) => drive(b.s, `await automation.app.sync.syncNow();
      const has = automation.app.readModel.get().lists.some((l) => l.list.id === args[0]);
      return has === args[1] ? true : null;`, [errands, present]);
    await eventually(() => onB(true), 'the list on B', 30000);
    await drive(b.s, 'automation.app.ui.patch({ overlay: null }); automation.app.router.navigate({ view: "workspace", list: args[0] });', [errands]);

    await drive(a.s, 'automation.app.ui.patch({ overlay: { type: "deleteList", arg: args[0] } });', [errands]);
    await waitDialog(a.s, 'Shared with', 'the members named before the delete');
    for (const [name, mode, language] of looks) {
      await look(a.s, mode, language);
      await waitDialog(a.s, language === 'ar' ? 'bea' : 'Shared with', 'the dialog in its look');
      await a.s.screenshot(`sharing-delete-list-${name}.png`);
    }
    await look(a.s, 'light', 'en');
    await waitDialog(a.s, 'Delete list', 'the dialog back in English');
    await eventually(() => a.s.exec('return document.querySelector("[role=alertdialog] .btn--danger")?.disabled === false || null'), 'the delete enabled');
    await a.s.click('[role=alertdialog] .btn--danger');
    await eventually(() => (shareOf(errands) === undefined ? true : null), 'the share stopped on the server');
    await eventually(() => (q('SELECT id FROM shares WHERE id = ? AND stopped_at IS NOT NULL', shareId)[0] ? true : null), 'the share marked stopped');

    await eventually(() => onB(false), 'the list gone from B', 30000);
    await eventually(() => b.s.exec('return document.body.textContent.includes("You no longer have access to this list") || null'), 'B told the access ended', 20000);
    for (const [name, mode, language] of looks) {
      await look(b.s, mode, language);
      await b.s.screenshot(`sharing-list-ended-${name}.png`);
    }
    await look(b.s, 'light', 'en');
  });

  it('sends A\'s invite-code revokes when A quits, and after a crash once A runs again', async () => {
    const shareId = shareOf(projectId);
    const live = () => q("SELECT code FROM share_invites WHERE share_id = ? AND kind = 'code' AND revoked_at IS NULL", shareId).map((r) => r.code);
    const revokeNew = async () => {
      await openShare(a.s, projectId, 'Invite codes');
      const before = live();
      await a.s.click('[data-act=openCodeForm]');
      await a.s.click('[data-act=createInviteCode]');
      const code = await eventually(() => live().find((c) => !before.includes(c)) ?? null, 'the new code on the server');
      await eventually(() => a.s.exec('return document.querySelector(`[data-act=revokeInviteCode][data-arg="${arguments[0]}"]`) !== null || null', [code]), 'the code in the dialog');
      await a.s.click(`[data-act=revokeInviteCode][data-arg="${code}"]`);
      await eventually(() => a.s.exec('return document.querySelector(`[data-act=revokeInviteCode][data-arg="${arguments[0]}"]`) === null || null', [code]), 'the code gone from the dialog');
      // Undo is still possible: nothing reached the server yet.
      assert.ok(live().includes(code), 'the code held for undo');
      return code;
    };
    const restart = async (end, whenEnded) => {
      const pid = a.s.hostPid();
      await end(pid);
      await eventually(() => ended(pid), 'A to end', 15000);
      whenEnded();
      await a.s.stop();
      a.s = await startSession(a.sandbox);
      await eventually(() => a.s.exec(`return ${BOOTED}`).catch(() => false), 'A again', 30000);
      // No keyring in the sandbox: the tokens go back in, then A starts once more with them.
      await openAs(a);
      await openAs(a);
    };

    const quitting = await revokeNew();
    await restart((pid) => process.kill(pid, 'SIGTERM'), () => assert.ok(!live().includes(quitting), 'the revoke sent before A ended'));

    const crashing = await revokeNew();
    await restart((pid) => killTree(pid), () => assert.ok(live().includes(crashing), 'nothing sent by the crash'));
    await eventually(() => (live().includes(crashing) ? null : true), 'the revoke sent after the restart', 20000);
  });
});
