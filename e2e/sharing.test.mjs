// Sharing between two accounts in two programs on one real nivora-server:
// A shares a list and invites B by e-mail, B accepts on the Sharing page, A
// makes B a viewer, B joins a project with an invite code, and B leaves the
// list. Each step is checked in the server's database; the share dialog and
// the Sharing page are drawn light, dark and in Arabic. A deletes a list B
// joined (the dialog names B, the share stops first) and B's page for it says
// B lost access. A's revokes of invite codes reach the server when A quits,
// and after a crash once A runs again.
// Edits of a shared task flow both ways, and B, cut off the network with an
// unsent edit, comes back as a viewer (the server's value returns) or to a
// stopped share (the edit kept in a copy), each checked in both programs' files.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { signInElsewhere, startAccountServer, typeInto } from './account-server.mjs';
import { BANNER_TEXT, REGISTER_FAMILIES, drive, ended, eventually, hostsOn, killTree, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';
import { startRelay } from './net-relay.mjs';

const ADA = ['ada@example.com', 'correct-horse-battery'];
const BEA = ['bea@example.com', 'battery-staple-horse'];
const SOURCE = { id: 'ds_share', kind: 'server', label: 'Team server' };
const BOOTED = `document.querySelector("#root nav.sidenav") !== null && globalThis.__NIVORA_AUTOMATION__ !== undefined
  && __NIVORA_AUTOMATION__.app.source.id === "${SOURCE.id}"`;
const DIALOG = '[...document.querySelectorAll("[role=dialog], [role=alertdialog]")].at(-1)';
const ESCAPE = '\uE00C';
const CONTROL = '\uE009';
// Names in messages come wrapped in direction isolates.
const plain = (text) => text.replace(/[\u2066-\u2069]/g, '');

describe('sharing a list and a project between two accounts', () => {
  let display;
  let server;
  let serverDb;
  let a;
  let b;
  let relay;
  const programs = [];

  const q = (sql, ...params) => sqlRows(serverDb, params.reduce((text, p) => text.replace('?', `'${String(p).replace(/'/g, "''")}'`), sql));
  const accountId = (email) => q('SELECT id FROM accounts WHERE email = ?', email)[0]?.id;

  /** Opens the window on the server source in a look, then stores the account's tokens (the sandbox has no keyring). */
  async function openAs(program, prefs = {}) {
    await reloadWithPrefs(program.s, { dataSources: [{ ...SOURCE, url: program.url }], activeSourceId: SOURCE.id, mode: 'light', language: 'en', ...prefs },
      BOOTED, 'the window on the server', 30000);
    const t = program.tokens;
    await drive(program.s, 'await automation.app.platform.secrets.set(args[0], JSON.stringify(args[1]));',
      [`source.${SOURCE.id}.tokens`, { accessToken: t.access_token, refreshToken: t.refresh_token, expiresAt: Date.now() + 600000 }]);
    await drive(program.s, 'automation.app.ui.patch({ overlay: null });');
  }

  /** A program of its own on the server at `url` (B's goes through the relay, so its network can go away). */
  async function openProgram(credentials, url) {
    const sandbox = makeSandbox(display.display);
    const s = await startSession(sandbox);
    await eventually(() => s.exec('return globalThis.__NIVORA_AUTOMATION__ !== undefined && document.querySelector("#root nav.sidenav") !== null'), 'the booted app', 30000);
    const program = { sandbox, s, url, tokens: await signInElsewhere(server.url, credentials, { app: 'desktop', os: 'linux', clientName: 'Nivora' }) };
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
  // The page loads its data as it opens: coming from another view shows what is new since.
  const openSharingPage = async (s, ready) => {
    await drive(s, 'automation.app.ui.patch({ overlay: null }); automation.app.router.navigate({ view: "upcoming" });');
    await eventually(() => s.exec('return document.querySelector(".sharing-page") === null'), 'another view');
    await drive(s, 'automation.app.router.navigate({ view: "sharing" });');
    await eventually(() => s.exec(`return ${ready}`), 'the Sharing page', 20000);
  };
  const shareOf = (entityId) => q('SELECT id FROM shares WHERE entity_id = ? AND stopped_at IS NULL', entityId)[0]?.id;
  const memberRole = (shareId, email) => q('SELECT role FROM share_members WHERE share_id = ? AND account_id = ? AND removed_at IS NULL', shareId, accountId(email))[0]?.role ?? null;

  before(async () => {
    display = await startDisplay();
    const dir = makeSandbox(display.display).dir;
    server = await startAccountServer(join(dir, 'server'), [ADA, BEA]);
    serverDb = join(dir, 'server', 'server.db');
    relay = await startRelay(server.url);
    a = await openProgram(ADA, server.url);
    b = await openProgram(BEA, relay.url);
  });
  after(async () => {
    for (const { s, sandbox } of programs) {
      await s.stop();
      for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
      sandbox.remove();
    }
    await relay?.stop();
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

  // A list of A's with one task, shared with B as an editor; each case makes its own.
  const replicaOf = (program) => join(program.sandbox.data, `nivora-src-${SOURCE.id}.db`);
  const stored = (program, sql, ...params) => sqlRows(replicaOf(program), params.reduce((text, p) => text.replace('?', `'${String(p).replace(/'/g, "''")}'`), sql));
  const titleIn = (program, taskId) => stored(program, 'SELECT title FROM tasks WHERE id = ? AND deleted_at IS NULL', taskId)[0]?.title ?? null;
  // Queued changes of a task, in whatever scope the program has them so far.
  const unsent = (program, taskId) => stored(program, "SELECT count(*) AS n FROM sync_outbox WHERE entity = 'task' AND id = ?", taskId)[0].n;
  const addTask = (s, listId, title) => drive(s, `${REGISTER_FAMILIES}
    const task = await app.commands.run('createTaskFromQuickAdd', { parse: automation.parseQuickAdd(args[1], { now: new Date() }), listId: args[0] });
    if (!task.ok) throw new Error('the task did not commit');
    return task.result.consequences.taskId;`, [listId, title]);
  const syncNow = (program) => drive(program.s, 'await automation.app.sync.syncNow();');

  async function sharedWithBea(name, taskTitle) {
    const listId = await makeList(a.s, name);
    const taskId = await addTask(a.s, listId, taskTitle);
    await openShare(a.s, listId, 'Share this list');
    await a.s.click('[data-act=createShare]');
    await waitDialog(a.s, 'People with access', 'the owner dialog');
    const shareId = shareOf(listId);
    await typeInto(a.s, '.share-invite input[type=email]', BEA[0]);
    await a.s.click('[data-act=invitePerson]');
    const code = await eventually(() => q("SELECT code FROM share_invites WHERE share_id = ? AND kind = 'email'", shareId)[0]?.code, 'the invitation on the server');
    await drive(a.s, 'automation.app.ui.patch({ overlay: null });');
    const accept = `[data-act=acceptInvitation][data-arg="${code}"]`;
    await openSharingPage(b.s, `document.querySelector('${accept}') !== null`);
    await b.s.click(accept);
    await eventually(() => (memberRole(shareId, BEA[0]) === 'editor' ? true : null), 'B an editor on the server');
    await eventually(() => titleIn(b, taskId) === taskTitle || null, 'the shared task in B\'s file', 60000);
    return { listId, taskId, shareId };
  }

  /** Shows the list in the program's main window, with the task's row drawn. */
  async function openList(program, listId, taskId) {
    await drive(program.s, 'automation.app.ui.patch({ overlay: null }); automation.app.router.navigate({ view: "workspace", list: args[0] });', [listId]);
    await eventually(() => program.s.exec('return document.querySelector(arguments[0]) !== null', [rowTitle(taskId)]), 'the task\'s row', 30000);
  }
  const rowTitle = (taskId) => `.ws-list__body [data-task-id="${taskId}"] .task-row__title`;
  const shownTitle = (program, taskId) => program.s.exec('return document.querySelector(arguments[0])?.textContent ?? null', [rowTitle(taskId)]);
  const panelTask = (program) => program.s.exec(`return document.querySelector('.app-panel .editor-title__input')
    ? globalThis.__NIVORA_AUTOMATION__.app.ui.get().panel?.taskId ?? null : null;`);

  /** Opens the task from its row, types a new title over the old one and leaves the editor, as a person does. */
  async function retitle(program, taskId, text) {
    await eventually(async () => {
      if ((await panelTask(program)) === taskId) return true;
      await program.s.click(rowTitle(taskId)).catch(() => undefined);
      return null;
    }, 'the task in the panel', 30000);
    await program.s.click('.app-panel .editor-title__input');
    await press(program.s, [CONTROL, 'a'], ...[...text]);
    await press(program.s, ESCAPE);
    await eventually(() => titleIn(program, taskId) === text || null, 'the typed title in the program\'s file', 30000);
    await press(program.s, ESCAPE);
    await eventually(() => program.s.exec('return document.querySelector(".app-panel") === null || null'), 'the panel closed');
  }

  /** B off the network for `journey`, then back; the cable is plugged back in whatever happens. */
  async function whileBeaOffline(journey) {
    relay.cut();
    try {
      await journey();
    } finally {
      relay.restore();
    }
  }

  /** Asks B's program to sync, as its Sync now does, until `probe` answers. */
  const syncBeaUntil = (probe, what) => eventually(async () => {
    await syncNow(b);
    return probe();
  }, what, 60000);

  it('carries edits of a shared task both ways, into both programs\' files', async () => {
    const { listId, taskId } = await sharedWithBea('Chores', 'Sweep the porch');
    await openList(a, listId, taskId);
    await openList(b, listId, taskId);
    for (const [writer, reader, title] of [[a, b, 'Sweep the deck'], [b, a, 'Sweep the whole deck']]) {
      await retitle(writer, taskId, title);
      await eventually(() => titleIn(reader, taskId) === title || null, `“${title}” in the other program's file`, 60000);
      await eventually(async () => (await shownTitle(reader, taskId)) === title || null, `“${title}” on the other program's row`, 30000);
    }
    assert.equal(titleIn(a, taskId), 'Sweep the whole deck');
  });

  it('puts the server\'s value back when B, made a viewer, comes back with an unsent edit', async () => {
    const { listId, taskId, shareId } = await sharedWithBea('Plants', 'Water the plants');
    await openList(b, listId, taskId);
    await whileBeaOffline(async () => {
      await retitle(b, taskId, 'Water the ferns');
      assert.ok(unsent(b, taskId) > 0, 'the edit waits in B\'s outbox');
      await openShare(a.s, listId, BEA[0]);
      // The dialog may show the pending invitation a moment longer, until it has loaded B as a member.
      const role = `#anc-role-${accountId(BEA[0])}`;
      await eventually(() => a.s.exec('return document.querySelector(arguments[0]) !== null || null', [role]), 'B\'s role control');
      await a.s.click(role);
      await eventually(() => a.s.exec('return document.querySelector("[role=menuitemradio][data-arg=viewer]") !== null || null'), 'the role menu');
      await a.s.click('[role=menuitemradio][data-arg=viewer]');
      await eventually(() => (memberRole(shareId, BEA[0]) === 'viewer' ? true : null), 'B a viewer on the server');
      await drive(a.s, 'automation.app.ui.patch({ overlay: null });');
    });
    // The refusal is told in a toast that goes away by itself: note it as soon as it shows.
    let told = false;
    await syncBeaUntil(async () => {
      told ||= await b.s.exec(`return [...document.querySelectorAll('.toast__text')].some((t) => t.textContent === arguments[0]);`,
        ['You can now only view this list. Your change wasn’t saved.']);
      return (told && titleIn(b, taskId) === 'Water the plants') || null;
    }, 'the server\'s title back in B\'s file and the view-only notice');
    assert.equal(unsent(b, taskId), 0);
    await eventually(async () => (await shownTitle(b, taskId)) === 'Water the plants' || null, 'the server\'s title on B\'s row');
    assert.equal(titleIn(a, taskId), 'Water the plants');
  });

  it('keeps B\'s unsent edit in a copy, with the ended banner, when A stops sharing', async () => {
    const { listId, taskId, shareId } = await sharedWithBea('Picnic', 'Pack the blanket');
    await openList(b, listId, taskId);
    await whileBeaOffline(async () => {
      await retitle(b, taskId, 'Pack two blankets');
      assert.ok(unsent(b, taskId) > 0, 'the edit waits in B\'s outbox');
      await openShare(a.s, listId, 'People with access');
      await a.s.click(`[data-act=shareConfirm][data-arg="stop:${listId}"]`);
      await waitDialog(a.s, 'Stop sharing “Picnic”?', 'the stop confirmation');
      await a.s.click('[data-act=share-stop]');
      await eventually(() => (shareOf(listId) === undefined ? true : null), 'the share stopped on the server');
      await drive(a.s, 'automation.app.ui.patch({ overlay: null });');
    });
    // The shortcut clash of this sandbox has the higher banner: B closes it, as a person does, to see the next one.
    const HOTKEY_CLOSE = '[data-act=closeBanner][data-arg=hotkeyConflict]';
    const banner = await syncBeaUntil(async () => {
      if (await b.s.exec('return document.querySelector(arguments[0]) !== null', [HOTKEY_CLOSE])) await b.s.click(HOTKEY_CLOSE).catch(() => undefined);
      return (await b.s.exec(`return [...document.querySelectorAll('.banner')].map(${BANNER_TEXT});`))
        .map(plain).find((t) => t.includes('stopped sharing “Picnic”'));
    }, 'the ended banner in B');
    assert.match(banner, /Your unsynced changes were kept in “Picnic \(no longer shared\)”\./);
    await b.s.screenshot('sharing-ended-banner-light.png');

    assert.equal(titleIn(b, taskId), null, 'the shared task left B\'s file');
    assert.deepEqual(stored(b, 'SELECT count(*) AS n FROM row_shares WHERE share_id = ?', shareId), [{ n: 0 }]);
    const copy = stored(b, "SELECT id FROM lists WHERE title = 'Picnic (no longer shared)' AND deleted_at IS NULL");
    assert.equal(copy.length, 1, 'one copy of the list');
    assert.deepEqual(stored(b, 'SELECT title FROM tasks WHERE list_id = ? AND deleted_at IS NULL', copy[0].id),
      [{ title: 'Pack two blankets' }]);
    assert.equal(titleIn(a, taskId), 'Pack the blanket', 'A keeps the list as it was');
  });
});
