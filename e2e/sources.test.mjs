// Data sources: Settings › Data sources and its dialogs (light, dark, Arabic),
// connecting to a real nivora-server, opening it (the program restarts into
// its own copy, the text typed in the quick-add bar kept), and going back to
// this device. After each restart the test ends the restarted host and opens
// the sandbox under WebDriver again.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { callServer, endServerJourney, startAccountServer, typeInto } from './account-server.mjs';
import {
  REGISTER_FAMILIES, drive, ended, eventually, hostsOn, killTree, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession,
} from './harness.mjs';

const BOOTED = 'globalThis.__NIVORA_AUTOMATION__ !== undefined && document.querySelector("#root nav.sidenav") !== null';
const onSource = (id) => `${BOOTED} && __NIVORA_AUTOMATION__.app.source.id === "${id}"`;
const TYPED = 'Call the plumber tomorrow';

const stored = (s, key) => s.exec('return JSON.parse(localStorage.getItem(arguments[0]) ?? "null")', [key]);
const dialogText = (s) => s.exec('return document.querySelector("[role=alertdialog], [role=dialog]")?.textContent ?? null');

describe('data sources', () => {
  let display;
  let sandbox;
  let server;
  let s;
  let listId;

  /** Clicks the control, waits for the restart, ends the new host and opens the sandbox again on `id`. */
  async function restartInto(click, id) {
    const pid = s.hostPid();
    await s.click(click);
    await eventually(() => ended(pid), 'the old host to end', 20000);
    const restarted = await eventually(() => (hostsOn(sandbox.data).length > 0 ? hostsOn(sandbox.data) : null), 'the restarted host', 20000);
    await s.stop();
    for (const { pid: other } of restarted) await killTree(other);
    s = await startSession(sandbox);
    await eventually(() => s.exec(`return ${onSource(id)}`), `the window on ${id}`, 30000);
  }

  const openList = async () => {
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${listId}`]), 'the list in the sidebar', 30000);
    await s.click(`#nav-${listId}`);
    await eventually(() => s.exec('return document.querySelector(".ws-list .quick-add__input") !== null'), 'the quick-add bar', 20000);
  };

  const openDataPage = async () => {
    await drive(s, "automation.app.router.navigate({ view: 'settings', section: 'data' });");
    await eventually(() => s.exec('return document.querySelector("[data-row=src-local]") !== null'), 'the data-sources page', 20000);
  };

  before(async () => {
    display = await startDisplay();
    sandbox = makeSandbox(display.display);
    server = await startAccountServer(join(sandbox.dir, 'server'), [], 'public');
    s = await startSession(sandbox);
    await eventually(() => s.exec(`return ${BOOTED}`), 'the booted app', 30000);
    listId = await drive(s, `${REGISTER_FAMILIES}
      const list = await app.commands.run('list.create', { name: 'Errands' });
      if (!list.ok) throw new Error('list.create failed');
      return list.result.consequences.listId;`);
  });
  after(() => endServerJourney({ session: s, sandbox, server, display }));

  it('lists this device and Nivora Online, light, dark and Arabic', async () => {
    for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(s, prefs, BOOTED, 'the window', 30000);
      await openDataPage();
      await s.screenshot(`sources-page-${tag}.png`);
    }
    await reloadWithPrefs(s, { mode: 'light', language: 'en' }, BOOTED, 'the window', 30000);
    await openDataPage();
    const rows = await s.exec('return [...document.querySelectorAll("[data-row^=src-]")].map((r) => r.textContent)');
    assert.equal(rows.length, 2);
    assert.match(rows[0], /This device.*Open now/);
    assert.match(rows[1], /Nivora Online.*Not signed in/);
  });

  it('refuses plain http to a public host at once', async () => {
    await s.click('[data-act=srcAdd]');
    await eventually(() => dialogText(s).then((t) => t?.includes('Connect to a server') || null), 'the connect dialog');
    await typeInto(s, 'input[data-input=srcAddress]', 'http://tasks.example.org');
    await eventually(() => dialogText(s).then((t) => t?.includes('only over https') || null), 'the refusal');
    assert.equal(await s.exec('return document.querySelector("[data-act=srcTest]").disabled'), true);
    await s.screenshot('sources-connect-refused-light.png');
  });

  it('tests the address of a real server and saves it with its name', async () => {
    await typeInto(s, 'input[data-input=srcName]', 'Workshop');
    await typeInto(s, 'input[data-input=srcAddress]', server.url);
    await s.click('[data-act=srcTest]');
    await eventually(() => s.exec('return document.querySelector("[data-act=srcConnect]")?.disabled === false || null'), 'the tested address');
    await s.screenshot('sources-connect-ok-light.png');
    await s.click('[data-act=srcFork][data-arg=open]');
    await s.click('[data-act=srcConnect]');
    await eventually(() => dialogText(s).then((t) => t?.includes('Open Server “Workshop”?') || null), 'the switch dialog');
    const servers = await stored(s, 'nivora.pref.dataSources');
    assert.equal(servers.length, 1);
    assert.deepEqual({ label: servers[0].label, url: servers[0].url, kind: servers[0].kind }, { label: 'Workshop', url: server.url, kind: 'server' });
    assert.match(servers[0].id, /^ds_[0-9a-z]{1,13}$/);
    await s.screenshot('sources-switch-light.png');
    await s.click('[data-act=closeOverlay]');
    await eventually(() => drive(s, 'return automation.app.ui.get().overlay === null || null;'), 'the dialog closed');
  });

  it('opens the server in a restarted program, keeping the text typed in the quick-add bar', async () => {
    const [id] = (await stored(s, 'nivora.pref.dataSources')).map((e) => e.id);
    await openList();
    await typeInto(s, '.ws-list .quick-add__input', TYPED);
    await openDataPage();
    await s.click(`[data-act=srcOpen][data-arg=${id}]`);
    await eventually(() => dialogText(s).then((t) => t?.includes('Workshop') || null), 'the switch dialog');
    await restartInto(`[data-act=srcSwitch][data-arg=${id}]`, id);
    assert.ok(existsSync(join(sandbox.data, `nivora-src-${id}.db`)), 'the server copy on disk');
    assert.equal(await stored(s, 'nivora.pref.activeSourceId'), id);
    // The list lives in this device's store: its text waits there for the way back.
    const drafts = await stored(s, 'nivora.switch.drafts');
    assert.deepEqual(drafts.drafts, [{ surface: 'quickAdd', key: listId, text: TYPED }]);
    await openDataPage();
    const row = await s.exec('return document.querySelector(arguments[0]).textContent', [`[data-row=src-${id}]`]);
    assert.match(row, /Workshop.*Open now/);
    await s.screenshot('sources-page-server-light.png');
  });

  it('goes back to this device, where the typed text is in the quick-add bar again', async () => {
    await s.click('[data-act=srcOpen][data-arg=local]');
    await eventually(() => dialogText(s).then((t) => t?.includes('Open This device?') || null), 'the switch dialog');
    await restartInto('[data-act=srcSwitch][data-arg=local]', 'local');
    await openList();
    const value = await eventually(() => s.exec('return document.querySelector(".ws-list .quick-add__input")?.value || null'), 'the restored text', 20000);
    assert.equal(value, TYPED);
    assert.equal(await stored(s, 'nivora.switch.drafts'), null);
  });

  it('renames a server with F2 and from its menu; Escape keeps the name', async () => {
    const [id] = (await stored(s, 'nivora.pref.dataSources')).map((e) => e.id);
    await openDataPage();
    const renameWith = async (start, text, key) => {
      await start();
      await eventually(() => s.exec('return document.activeElement?.matches("input[data-input=srcRename]") || null'), 'the focused name field');
      await typeInto(s, 'input[data-input=srcRename]', text);
      await press(s, key);
      await eventually(() => s.exec('return document.querySelector("input[data-input=srcRename]") === null || null'), 'renaming ended');
      return (await stored(s, 'nivora.pref.dataSources'))[0].label;
    };
    const f2 = async () => {
      await s.exec('document.querySelector(arguments[0]).focus()', [`[data-act=srcOpen][data-arg=${id}]`]);
      await press(s, '\uE032');
    };
    const menu = async () => {
      await s.click(`[data-act=srcMore][data-arg=${id}]`);
      await eventually(() => s.exec('return document.querySelector("[data-act=srcMenu][data-arg=rename]") !== null || null'), 'the menu');
      await s.click('[data-act=srcMenu][data-arg=rename]');
    };
    assert.equal(await renameWith(f2, 'Garage', '\uE007'), 'Garage');
    assert.equal(await renameWith(menu, 'Not this', '\uE00C'), 'Garage');
    assert.match(await s.exec('return document.querySelector(arguments[0]).textContent', [`[data-row=src-${id}]`]), /Server “Garage”/);
  });

  it('draws the dialogs dark and in Arabic', async () => {
    const [id] = (await stored(s, 'nivora.pref.dataSources')).map((e) => e.id);
    for (const [prefs, tag] of [[{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(s, prefs, BOOTED, 'the window', 30000);
      await openDataPage();
      await s.click('[data-act=srcAdd]');
      await eventually(() => s.exec('return document.querySelector("input[data-input=srcAddress]") !== null'), 'the connect dialog');
      await typeInto(s, 'input[data-input=srcAddress]', 'http://tasks.example.org');
      await eventually(() => s.exec('return document.querySelector("[data-act=srcTest]")?.disabled === true || null'), 'the refusal');
      await s.screenshot(`sources-connect-refused-${tag}.png`);
      await typeInto(s, 'input[data-input=srcAddress]', server.url);
      await s.click('[data-act=srcTest]');
      // The server is stored already: the test says so without asking it.
      await eventually(() => s.exec('return document.querySelector("[aria-invalid=true][data-input=srcAddress]") !== null || null'), 'the duplicate');
      await s.screenshot(`sources-connect-duplicate-${tag}.png`);
      await drive(s, 'automation.app.ui.patch({ overlay: { type: "switchSource", arg: args[0], from: "settings" } });', [id]);
      await eventually(() => s.exec('return document.querySelector("[data-act=srcSwitch]") !== null'), 'the switch dialog');
      await s.screenshot(`sources-switch-${tag}.png`);
      await s.click('[data-act=closeOverlay]');
      await eventually(() => drive(s, 'return automation.app.ui.get().overlay === null || null;'), 'the dialog closed');
    }
  });

  it('tells that a server did not answer, with its address and when it was tried, light, dark and Arabic', async () => {
    // A loopback port that was just free: nothing answers there.
    const port = await new Promise((done) => {
      const probe = createServer().listen(0, '127.0.0.1', () => {
        const { port: free } = probe.address();
        probe.close(() => done(free));
      });
    });
    const before = await stored(s, 'nivora.pref.dataSources');
    const closed = { id: 'ds_closed', kind: 'server', label: 'Attic', url: `http://127.0.0.1:${port}` };
    await s.exec('localStorage.setItem("nivora.pref.dataSources", JSON.stringify(arguments[0]))', [[...before, closed]]);
    for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(s, prefs, BOOTED, 'the window', 30000);
      await openDataPage();
      await s.click(`[data-act=srcOpen][data-arg=${closed.id}]`);
      await eventually(() => s.exec('return document.querySelector("[data-act=srcSwitch]") !== null || null'), 'the switch dialog');
      await s.click(`[data-act=srcSwitch][data-arg=${closed.id}]`);
      await eventually(() => s.exec('return document.querySelector(".src-facts") !== null || null'), 'the can\'t-reach dialog', 20000);
      const facts = await s.exec('return [...document.querySelectorAll(".src-facts > *")].map((n) => n.textContent)');
      assert.equal(facts[1], closed.url);
      if (tag !== 'ar') assert.deepEqual([facts[0], facts[2], facts[3]], ['Server address', 'Last tried', 'Just now']);
      await s.screenshot(`sources-unreachable-${tag}.png`);
      await s.click('[data-act=closeOverlay]');
      await eventually(() => drive(s, 'return automation.app.ui.get().overlay === null || null;'), 'the dialog closed');
    }
    await s.exec('localStorage.setItem("nivora.pref.dataSources", JSON.stringify(arguments[0]))', [before]);
    await reloadWithPrefs(s, { mode: 'light', language: 'en' }, BOOTED, 'the window', 30000);
    assert.equal(await stored(s, 'nivora.pref.activeSourceId'), 'local');
  });

  it('removes a server not in use: its copy on disk, its entry and its row', async () => {
    const [id] = (await stored(s, 'nivora.pref.dataSources')).map((e) => e.id);
    const copy = join(sandbox.data, `nivora-src-${id}.db`);
    assert.ok(existsSync(copy), 'the copy the earlier switch made');
    await openDataPage();
    await s.click(`[data-act=srcMore][data-arg=${id}]`);
    await eventually(() => s.exec('return document.querySelector("[data-act=srcMenu][data-arg=remove]") !== null || null'), 'the menu');
    await s.click('[data-act=srcMenu][data-arg=remove]');
    await eventually(() => s.exec('return document.querySelector("[data-act=srcRemove]:not([aria-busy=true]):not(:disabled)") !== null || null'), 'the counted dialog');
    await s.screenshot('sources-remove-ar.png');
    await s.click('[data-act=srcRemove]');
    await eventually(() => s.exec('return document.querySelector(arguments[0]) === null || null', [`[data-row=src-${id}]`]), 'the row gone');
    assert.deepEqual(await stored(s, 'nivora.pref.dataSources'), []);
    for (const suffix of ['', '-wal', '-shm']) assert.equal(existsSync(copy + suffix), false, `nivora-src-${id}.db${suffix}`);
    assert.equal(await stored(s, 'nivora.pref.activeSourceId'), 'local');
  });

  const replicaFiles = (id) => ['', '-wal', '-shm'].map((suffix) => join(sandbox.data, `nivora-src-${id}.db${suffix}`));
  const counted = (act) => eventually(() => s.exec('return document.querySelector(arguments[0]) !== null || null', [`[data-act=${act}]:not([aria-busy=true]):not(:disabled)`]), `the counted ${act} dialog`);

  /** Connects to the test server as a new source and answers its id; the dialog that follows stays open. */
  async function connectServer(name, fork) {
    await openDataPage();
    await s.click('[data-act=srcAdd]');
    await eventually(() => s.exec('return document.querySelector("input[data-input=srcName]") !== null || null'), 'the connect dialog');
    await typeInto(s, 'input[data-input=srcName]', name);
    await typeInto(s, 'input[data-input=srcAddress]', server.url);
    await s.click('[data-act=srcTest]');
    await eventually(() => s.exec('return document.querySelector("[data-act=srcConnect]")?.disabled === false || null'), 'the tested address');
    await s.click(`[data-act=srcFork][data-arg=${fork}]`);
    await s.click('[data-act=srcConnect]');
    const servers = await stored(s, 'nivora.pref.dataSources');
    return servers.find((e) => e.label === name).id;
  }

  async function signOutOfServer(choice) {
    await openDataPage();
    await s.click('[data-act=srcMore][data-arg=online]');
    await eventually(() => s.exec('return document.querySelector("[data-act=srcMenu][data-arg=signOut]") !== null || null'), 'the online menu');
    await s.click('[data-act=srcMenu][data-arg=signOut]');
    await eventually(() => s.exec('return document.querySelector("[data-act=signOut]:not(:disabled)") !== null || null'), 'the sign-out dialog');
    await s.click(`[data-act=signOutChoice][data-arg=${choice}]`);
    await restartInto('[data-act=signOut]', 'local');
  }

  let depot;

  it('signs out of an open server keeping its copy, then removing it', async () => {
    await reloadWithPrefs(s, { mode: 'light', language: 'en' }, BOOTED, 'the window', 30000);
    depot = await connectServer('Depot', 'open');
    await eventually(() => dialogText(s).then((t) => t?.includes('Depot') || null), 'the switch dialog');
    await restartInto(`[data-act=srcSwitch][data-arg=${depot}]`, depot);
    await signOutOfServer('keep');
    assert.equal(await stored(s, 'nivora.pref.activeSourceId'), 'local');
    assert.ok(existsSync(replicaFiles(depot)[0]), 'the kept copy');
    await openDataPage();
    await s.click(`[data-act=srcOpen][data-arg=${depot}]`);
    await eventually(() => dialogText(s).then((t) => t?.includes('Depot') || null), 'the switch dialog');
    await restartInto(`[data-act=srcSwitch][data-arg=${depot}]`, depot);
    await signOutOfServer('remove');
    for (const file of replicaFiles(depot)) assert.equal(existsSync(file), false, file);
    // Signing out forgets the copy, not the server: it can be opened again.
    assert.deepEqual((await stored(s, 'nivora.pref.dataSources')).map((e) => e.id), [depot]);
  });

  it('syncs this device with the server: both sides combined, one restart, bound', async () => {
    await openDataPage();
    await s.click('[data-act=srcSyncWith]');
    await eventually(() => s.exec('return document.querySelector(arguments[0]) !== null || null', [`[data-act=srcSyncWithItem][data-arg=${depot}]`]), 'the sync-with menu');
    await s.screenshot('sources-sync-with-menu-light.png');
    await s.click(`[data-act=srcSyncWithItem][data-arg=${depot}]`);
    await eventually(() => dialogText(s).then((t) => t?.includes('Sync this device with Server “Depot”?') || null), 'the bind dialog');
    await s.screenshot('sources-bind-light.png');
    await restartInto(`[data-act=srcBind][data-arg=${depot}]`, 'local');
    assert.equal(await stored(s, 'nivora.pref.localSyncTargetId'), depot);
    // The list made on this device before the binding reached the server.
    const pulled = await callServer(server.url, 'GET', '/api/sync/pull?since=0&limit=500&proto=2');
    assert.equal(pulled.status, 200);
    assert.ok(JSON.stringify(pulled.body).includes(listId), 'the device\'s list on the server');
    await openDataPage();
    await eventually(() => s.exec('return document.body.textContent.includes("This device now syncs with Server “Depot”") || null'), 'the bind toast');
    assert.match(await s.exec('return document.querySelector("[data-row=src-local]").textContent'), /synced with Server “Depot”/);
    assert.match(await s.exec('return document.querySelector("[data-act=srcSyncWith]").textContent'), /Server “Depot”/);
    await s.screenshot('sources-page-bound-light.png');
  });

  it('counts before stopping, removing or re-syncing the bound server, light, dark and Arabic', async () => {
    const dialogs = [
      ['syncUnbind', 'srcUnbind', 'Stop syncing this device?'],
      ['removeServer', 'srcRemove', 'Remove “Depot”?'],
      ['resync', 'srcResync', 'Download all your tasks again?'],
    ];
    for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(s, prefs, BOOTED, 'the window', 30000);
      await openDataPage();
      for (const [type, act, title] of dialogs) {
        if (type === 'syncUnbind') {
          await s.click('[data-act=srcSyncWith]');
          await eventually(() => s.exec('return document.querySelector("[data-act=srcSyncWithItem][data-arg=\'\']") !== null || null'), 'the sync-with menu');
          await s.click('[data-act=srcSyncWithItem][data-arg=\'\']');
        } else if (type === 'removeServer') {
          await s.click(`[data-act=srcMore][data-arg=${depot}]`);
          await eventually(() => s.exec('return document.querySelector("[data-act=srcMenu][data-arg=remove]") !== null || null'), 'the server menu');
          await s.click('[data-act=srcMenu][data-arg=remove]');
        } else {
          await s.click('[data-act=srcResyncOpen]');
        }
        await counted(act);
        if (tag !== 'ar') assert.ok((await dialogText(s)).includes(title), title);
        await s.screenshot(`sources-${type}-${tag}.png`);
        // The counted footer can redraw under the click: click again until the dialog is gone.
        await eventually(async () => {
          await s.click('[data-act=closeOverlay]').catch(() => undefined);
          return drive(s, 'return automation.app.ui.get().overlay === null || null;');
        }, 'the dialog closed');
      }
    }
    await reloadWithPrefs(s, { mode: 'light', language: 'en' }, BOOTED, 'the window', 30000);
    assert.equal(await stored(s, 'nivora.pref.localSyncTargetId'), depot);
  });
  const captureTriggers = (db) => sqlRows(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'sync_cap_%'").length;
  const personalOutbox = (db) => sqlRows(db, 'SELECT COUNT(*) AS n FROM sync_outbox WHERE share_id IS NULL')[0].n;

  it('stops syncing this device with the server: one restart, unbound, rows kept, capture gone', async () => {
    const device = join(sandbox.data, 'nivora.db');
    assert.ok(captureTriggers(device) > 0, 'the bound store captures its writes');
    // One more list made while bound: stopping keeps it here.
    await drive(s, `${REGISTER_FAMILIES}
      const made = await app.commands.run('list.create', { name: 'Shed' });
      if (!made.ok) throw new Error('list.create failed');`);
    await openDataPage();
    await s.click('[data-act=srcSyncWith]');
    await eventually(() => s.exec('return document.querySelector("[data-act=srcSyncWithItem][data-arg=\'\']") !== null || null'), 'the sync-with menu');
    await s.click('[data-act=srcSyncWithItem][data-arg=\'\']');
    await counted('srcUnbind');
    await restartInto(`[data-act=srcUnbind][data-arg=${depot}]`, 'local');
    assert.equal(await stored(s, 'nivora.pref.localSyncTargetId'), null);
    assert.deepEqual(sqlRows(device, "SELECT title FROM lists WHERE title IN ('Errands', 'Shed') ORDER BY title").map((r) => r.title), ['Errands', 'Shed']);
    assert.equal(captureTriggers(device), 0);
    assert.equal(personalOutbox(device), 0);
    await openDataPage();
    assert.doesNotMatch(await s.exec('return document.querySelector("[data-row=src-local]").textContent'), /synced with/);
  });

  it('downloads the open server again: the copy rebuilt from the server\'s rows', async () => {
    await openDataPage();
    await s.click(`[data-act=srcOpen][data-arg=${depot}]`);
    await eventually(() => dialogText(s).then((t) => t?.includes('Depot') || null), 'the switch dialog');
    await restartInto(`[data-act=srcSwitch][data-arg=${depot}]`, depot);
    const copy = replicaFiles(depot)[0];
    await eventually(() => sqlRows(copy, 'SELECT id FROM lists WHERE id = \'' + listId + '\'').length > 0 || null, 'the server\'s list in the copy', 30000);
    // A row only this copy holds, never queued: a rebuilt copy no longer has it.
    sqlRows(copy, `BEGIN IMMEDIATE;
      CREATE TEMP TABLE ghost AS SELECT * FROM lists WHERE id = '${listId}';
      UPDATE ghost SET id = 'l_ghost', title = 'Ghost';
      INSERT INTO lists SELECT * FROM ghost;
      DELETE FROM sync_outbox WHERE id = 'l_ghost';
      COMMIT;`);
    assert.equal(sqlRows(copy, "SELECT id FROM lists WHERE id = 'l_ghost'").length, 1);
    await openDataPage();
    await s.click('[data-act=srcResyncOpen]');
    await counted('srcResync');
    await s.click('[data-act=srcResync]');
    await eventually(() => drive(s, 'return automation.app.ui.get().overlay === null || null;'), 'the dialog closed', 30000);
    await eventually(() => sqlRows(copy, 'SELECT id FROM lists WHERE id = \'' + listId + '\'').length > 0 || null, 'the server\'s list downloaded again', 30000);
    assert.equal(sqlRows(copy, "SELECT id FROM lists WHERE id = 'l_ghost'").length, 0);
    assert.equal(await stored(s, 'nivora.pref.activeSourceId'), depot);
  });

  it('removes the open server: its copy gone, back on this device after one restart', async () => {
    await openDataPage();
    await s.click(`[data-act=srcMore][data-arg=${depot}]`);
    await eventually(() => s.exec('return document.querySelector("[data-act=srcMenu][data-arg=remove]") !== null || null'), 'the server menu');
    await s.click('[data-act=srcMenu][data-arg=remove]');
    await counted('srcRemove');
    await restartInto('[data-act=srcRemove]', 'local');
    for (const file of replicaFiles(depot)) assert.equal(existsSync(file), false, file);
    assert.equal(await stored(s, 'nivora.pref.activeSourceId'), 'local');
    assert.deepEqual(await stored(s, 'nivora.pref.dataSources'), []);
  });
});
