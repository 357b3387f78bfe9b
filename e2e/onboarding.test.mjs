// A first start on a fresh data root: the wizard opens, Arabic turns it right
// to left, and "This device" with sample projects opens the workspace with
// the sample written to the store. A backup imported from the start step goes
// in at once while the store holds nothing of the user's, and only through
// the restore confirmation once it does.
// Needs the nivora-e2e binary (built with the e2e web UI).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { answerFileDialog } from './file-dialog.mjs';
import { startAccountServer, typeInto } from './account-server.mjs';
import {
  REGISTER_FAMILIES, drive, ended, eventually, hostsOn, killTree, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const TITLE = 'document.querySelector("#onb-title")?.textContent ?? null';
const CALLOUT = 'Couldn’t complete that. Try again.';

/** Screenshots of the window as it stands, light, dark and in Arabic; back to light English after. */
async function shotsOf(s, name, ready) {
  for (const [mode, language] of [['light', 'en'], ['dark', 'en'], ['light', 'ar']]) {
    await drive(s, 'automation.app.settings.set("mode", args[0]); automation.app.settings.set("language", args[1]);', [mode, language]);
    await eventually(() => s.exec(`return document.documentElement.dataset.mode === arguments[0] && document.documentElement.lang === arguments[1] && (${ready});`, [mode, language]), `the ${mode} ${language} window`);
    await s.screenshot(`${name}-${language === 'ar' ? 'ar' : mode}.png`);
  }
  await drive(s, 'automation.app.settings.set("mode", "light"); automation.app.settings.set("language", "en");');
}

/** A fresh data root on a system speaking `lang`, with the wizard asked for; `s` and `db` once started. */
function freshStart(lang) {
  const run = { sandbox: null, s: null, db: null };
  before(async () => {
    run.sandbox = makeSandbox(display.display);
    run.db = join(run.sandbox.data, 'nivora.db');
    run.s = await startSession(run.sandbox, { LANG: lang, LANGUAGE: '', LC_ALL: '', NIVORA_E2E_ONBOARDING: '1' });
  });
  after(async () => {
    await run.s.stop();
    run.sandbox.remove();
  });
  return run;
}

/** A fresh data root with a public server beside it, the wizard on its "Where should your data live?" step. */
async function toLocationStep() {
  const sandbox = makeSandbox(display.display);
  const server = await startAccountServer(join(sandbox.dir, 'server'), [], 'public');
  const s = await startSession(sandbox, { LANG: 'en_US.UTF-8', LANGUAGE: '', LC_ALL: '', NIVORA_E2E_ONBOARDING: '1' });
  const titleIs = (text) => eventually(async () => (await s.exec(`return ${TITLE};`)) === text, `the step "${text}"`);
  await titleIs('Choose your language');
  await s.click('[data-act="onbContinue"]');
  await titleIs('Choose how Nivora looks');
  await s.click('[data-act="onbContinue"]');
  await titleIs('Where should your data live?');
  return { sandbox, server, s };
}

async function endLocationStep({ sandbox, server, s }) {
  await s?.stop();
  for (const { pid } of sandbox ? hostsOn(sandbox.data) : []) await killTree(pid);
  server?.stop();
  sandbox?.remove();
}

describe('first-run onboarding on this device', () => {
  const run = freshStart('en_US.UTF-8');
  const sql = (q) => sqlRows(run.db, q);

  const titleIs = (text) => eventually(async () => (await run.s.exec(`return ${TITLE};`)) === text, `the step "${text}"`);
  const focusedTitle = () => run.s.exec('return document.activeElement?.id === "onb-title";');

  it('opens the wizard on a fresh data root, with nothing written yet', async () => {
    await titleIs('Choose your language');
    assert.deepEqual(sql('SELECT COUNT(*) AS n FROM lists'), [{ n: 0 }]);
    await run.s.screenshot('onboarding-language-light.png');
  });

  it('turns right to left at once when Arabic is chosen, and back', async () => {
    await run.s.click('[data-act="onbLanguage"][data-arg="ar"]');
    await titleIs('اختر لغتك');
    assert.equal(await run.s.exec('return document.documentElement.dir;'), 'rtl');
    await run.s.screenshot('onboarding-language-ar.png');
    await run.s.click('[data-act="onbContinue"]');
    await titleIs('اختر مظهر نيفورا');
    await run.s.screenshot('onboarding-look-ar.png');
    await run.s.click('[data-act="onbBack"]');
    await run.s.click('[data-act="onbLanguage"][data-arg="en"]');
    await titleIs('Choose your language');
    assert.equal(await run.s.exec('return document.documentElement.dir;'), 'ltr');
  });

  it('walks the steps with Enter, focusing each title', async () => {
    await run.s.exec('document.querySelector("#onb-title").focus();');
    await press(run.s, '\uE007');
    await titleIs('Choose how Nivora looks');
    assert.equal(await focusedTitle(), true);
    await run.s.click('[data-act="onbMode"][data-arg="dark"]');
    await eventually(() => run.s.exec('return document.documentElement.dataset.mode === "dark";'), 'the dark mode');
    await run.s.screenshot('onboarding-look-dark.png');
    await run.s.click('[data-act="onbMode"][data-arg="light"]');
    await run.s.screenshot('onboarding-look-light.png');
    // On a choice Enter is the choice's own: from the title it moves on.
    await press(run.s, '\uE007');
    assert.equal(await run.s.exec(`return ${TITLE};`), 'Choose how Nivora looks');
    await run.s.exec('document.querySelector("#onb-title").focus();');
    await press(run.s, '\uE007');
    await titleIs('Where should your data live?');
    await run.s.screenshot('onboarding-location-light.png');
    await press(run.s, '\uE007');
    await titleIs('How do you want to start?');
    await run.s.screenshot('onboarding-start-light.png');
  });

  it('"This device" with samples opens the workspace with the banner, the sample in the store', async () => {
    await run.s.click('[data-act="onbStart"][data-arg="sample"]');
    await run.s.click('[data-act="onbContinue"]');
    await eventually(() => run.s.exec('return document.querySelector(".onb") === null && document.querySelector(".banner") !== null;'), 'the workspace with the banner');
    await eventually(() => run.s.exec('return document.body.textContent.includes("Prepare Q4 budget review") || document.body.textContent.includes("Renew passport");'), 'a sample task shown');
    await run.s.screenshot('onboarding-workspace-light.png');
    const lists = sql('SELECT title, is_default, is_sample FROM lists WHERE deleted_at IS NULL ORDER BY "order", id');
    assert.deepEqual(lists.filter((l) => l.is_default === 1), [{ title: 'My tasks', is_default: 1, is_sample: 0 }]);
    assert.equal(lists.filter((l) => l.is_sample === 1).length, 7);
    assert.deepEqual(sql('SELECT COUNT(*) AS n FROM tasks WHERE is_sample = 1'), [{ n: 29 }]);
    assert.deepEqual(sql('SELECT COUNT(*) AS n FROM projects WHERE is_sample = 1'), [{ n: 4 }]);
    assert.equal(sql("SELECT COUNT(*) AS n FROM device_meta WHERE key = 'store_initialised_at'")[0].n, 1);
    const stored = await run.s.exec('return ["language", "theme", "mode", "density", "digits"].map((k) => localStorage.getItem("nivora.pref." + k));');
    assert.deepEqual(stored, ['"en"', '"simple"', '"light"', '"comfortable"', '"latn"']);
  });

  it('deleting the sample keeps the task the user added in a sample list', async () => {
    await run.s.click('[data-nav-id$="list_smp_l-groceries"]');
    await eventually(() => run.s.exec('return document.querySelector("main .page-header__title")?.textContent?.includes("Groceries") === true;'), 'the list Groceries');
    await run.s.click('main .quick-add__input');
    await press(run.s, ...[...'Olive oil'], '\uE007');
    await eventually(() => sql("SELECT COUNT(*) AS n FROM tasks WHERE title = 'Olive oil'")[0].n === 1, 'the own task written');
    await run.s.click('.banner button');
    await eventually(() => run.s.exec('return document.querySelector("[data-act=\\"deleteSample\\"]") !== null;'), 'the confirmation');
    await run.s.screenshot('onboarding-delete-sample-light.png');
    await run.s.click('[data-act="deleteSample"]');
    await eventually(() => sql('SELECT COUNT(*) AS n FROM tasks WHERE is_sample = 1 AND deleted_at IS NULL')[0].n === 0, 'the sample removed');
    const [own] = sql("SELECT t.deleted_at, l.title, l.is_default FROM tasks t JOIN lists l ON l.id = t.list_id WHERE t.title = 'Olive oil'");
    assert.deepEqual(own, { deleted_at: null, title: 'My tasks', is_default: 1 });
    assert.deepEqual(sql('SELECT COUNT(*) AS n FROM lists WHERE deleted_at IS NULL'), [{ n: 1 }]);
    // The list shown went away: the window moved to the default list, and the banner is gone.
    await eventually(() => run.s.exec('return document.querySelector(".banner") === null && document.querySelector("main .page-header__title")?.textContent?.includes("My tasks") === true;'), 'the default list shown');
  });
});

describe('"Your server" on a first start', () => {
  const ENV = { LANG: 'en_US.UTF-8', LANGUAGE: '', LC_ALL: '', NIVORA_E2E_ONBOARDING: '1' };
  let sandbox;
  let server;
  let s;
  const stored = (key) => s.exec('return JSON.parse(localStorage.getItem(arguments[0]) ?? "null")', [key]);
  const titleIs = (text) => eventually(async () => (await s.exec(`return ${TITLE};`)) === text, `the step "${text}"`);
  // Without the direction isolates that keep the version left to right.
  const fieldText = () => s.exec('return document.querySelector("input[data-input=onbServerAddress]")?.closest(".field")?.textContent.replace(/[\u2066-\u2069]/g, "") ?? null;');

  before(async () => {
    ({ sandbox, server, s } = await toLocationStep());
  });
  after(() => endLocationStep({ sandbox, server, s }));

  it('refuses a bad address on Continue, keeping the error while typing and writing nothing', async () => {
    await s.click('[data-act="onbLocation"][data-arg="server"]');
    await eventually(() => s.exec('return document.querySelector("input[data-input=onbServerAddress]") !== null;'), 'the address field');
    await typeInto(s, 'input[data-input=onbServerAddress]', 'ana@tasks');
    await s.click('[data-act="onbContinue"]');
    await eventually(async () => (await fieldText())?.includes('That doesn’t look like a server address.'), 'the address error');
    assert.equal(await s.exec('return document.activeElement?.dataset.input ?? null;'), 'onbServerAddress');
    await typeInto(s, 'input[data-input=onbServerAddress]', server.url.replace(/^http:\/\//, ''));
    assert.match(await fieldText(), /doesn’t look like a server address/);
    assert.equal(await s.exec(`return ${TITLE};`), 'Where should your data live?');
    assert.equal(await stored('nivora.pref.dataSources'), null);
  });

  it('checks a real server, https first, and shows its version; light, dark and Arabic', async () => {
    await s.click('[data-act="onbServerCheck"]');
    await eventually(async () => (await fieldText())?.includes('Connected. It runs Nivora Server 0.1.0.'), 'the connected server', 20000);
    await s.screenshot('onboarding-location-server-light.png');
    for (const [prefs, tag] of [[{ mode: 'dark' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await drive(s, 'for (const [k, v] of Object.entries(args[0])) automation.app.settings.set(k, v);', [prefs]);
      const dir = prefs.language === 'ar' ? 'rtl' : 'ltr';
      await eventually(() => s.exec('return document.documentElement.dataset.mode === arguments[0] && document.documentElement.dir === arguments[1];', [prefs.mode, dir]), `the ${tag} wizard`);
      await s.screenshot(`onboarding-location-server-${tag}.png`);
    }
    await drive(s, 'automation.app.settings.set("language", "en");');
    await titleIs('Where should your data live?');
  });

  it('"Get started" with samples restarts into the server, whose copy gets the sample', async () => {
    await s.click('[data-act="onbContinue"]');
    await titleIs('How do you want to start?');
    await s.click('[data-act="onbStart"][data-arg="sample"]');
    const pid = s.hostPid();
    await s.click('[data-act="onbContinue"]');
    await eventually(() => ended(pid), 'the old host to end', 20000);
    const [entry] = await (async () => {
      const restarted = await eventually(() => (hostsOn(sandbox.data).length > 0 ? hostsOn(sandbox.data) : null), 'the restarted host', 20000);
      await s.stop();
      for (const { pid: other } of restarted) await killTree(other);
      s = await startSession(sandbox, ENV);
      return stored('nivora.pref.dataSources');
    })();
    assert.equal(entry.url, server.url);
    assert.equal(entry.kind, 'server');
    assert.equal(await stored('nivora.pref.activeSourceId'), entry.id);
    await eventually(() => s.exec('return globalThis.__NIVORA_AUTOMATION__?.app.source.id === arguments[0];', [entry.id]), 'the window on the server');
    const replica = join(sandbox.data, `nivora-src-${entry.id}.db`);
    await eventually(() => stored('nivora.onb.pendingStart').then((r) => r === null), 'the pending start finished', 30000);
    assert.deepEqual(sqlRows(replica, 'SELECT COUNT(*) AS n FROM tasks WHERE is_sample = 1 AND deleted_at IS NULL'), [{ n: 29 }]);
    assert.deepEqual(sqlRows(replica, 'SELECT COUNT(*) AS n FROM projects WHERE is_sample = 1'), [{ n: 4 }]);
    assert.deepEqual(sqlRows(join(sandbox.data, 'nivora.db'), 'SELECT COUNT(*) AS n FROM tasks'), [{ n: 0 }]);
    await s.screenshot('onboarding-server-workspace-light.png');
  });
});

describe('"Your server" while the device storage is full', () => {
  let sandbox;
  let server;
  let s;
  const titleIs = (text) => eventually(async () => (await s.exec(`return ${TITLE};`)) === text, `the step "${text}"`);
  // The largest filler the web view's storage takes: afterwards no new key fits.
  const FILL = `let lo = 0; let hi = 16 * 1024 * 1024;
    while (lo < hi) {
      const mid = Math.ceil((lo + hi) / 2);
      try { localStorage.setItem('e2e.fill', 'x'.repeat(mid)); lo = mid; } catch { hi = mid - 1; }
    }
    localStorage.setItem('e2e.fill', 'x'.repeat(lo));
    return lo;`;

  before(async () => {
    ({ sandbox, server, s } = await toLocationStep());
  });
  after(() => endLocationStep({ sandbox, server, s }));

  it('keeps the wizard and the program with the callout when the start cannot be recorded', async () => {
    await s.click('[data-act="onbLocation"][data-arg="server"]');
    await eventually(() => s.exec('return document.querySelector("input[data-input=onbServerAddress]") !== null;'), 'the address field');
    await typeInto(s, 'input[data-input=onbServerAddress]', server.url.replace(/^http:\/\//, ''));
    await s.click('[data-act="onbServerCheck"]');
    await eventually(() => s.exec('return document.body.textContent.includes("Connected. It runs Nivora Server");'), 'the connected server', 20000);
    await s.click('[data-act="onbContinue"]');
    await titleIs('How do you want to start?');
    await s.click('[data-act="onbStart"][data-arg="sample"]');
    assert.ok((await s.exec(FILL)) > 0);
    const pid = s.hostPid();
    // The first try cannot store the server; the second finds it kept for this session and
    // comes as far as recording the start, which the full storage refuses too.
    const pendingInSession = () => drive(s, 'return automation.app.platform.storage.read("nivora.onb.pendingStart", { safeParse: (v) => ({ success: true, data: v }) }, null);');
    for (const attempt of [1, 2]) {
      await s.click('[data-act="onbContinue"]');
      await eventually(() => s.exec(`const c = document.querySelector('[data-act="onbContinue"]');
        return c.getAttribute("aria-busy") !== "true" && document.querySelector(".onb-content").textContent.includes(arguments[0]);`, [CALLOUT]), `the callout after try ${attempt}`);
    }
    await eventually(async () => (await pendingInSession())?.start === 'sample', 'the start the second try meant to record');
    assert.equal(await s.exec('return localStorage.getItem("nivora.onb.pendingStart");'), null);
    assert.equal(await s.exec('return localStorage.getItem("nivora.pref.activeSourceId");'), null);
    assert.equal(ended(pid), false);
    assert.equal(s.hostPid(), pid);
    assert.equal(await s.exec(`return ${TITLE};`), 'How do you want to start?');
    assert.deepEqual(sqlRows(join(sandbox.data, 'nivora.db'), 'SELECT COUNT(*) AS n FROM tasks'), [{ n: 0 }]);
    await s.screenshot('onboarding-start-unrecorded-light.png');
  });
});

describe('skipping setup on an Arabic system', () => {
  const run = freshStart('ar_EG.UTF-8');
  const sql = (q) => sqlRows(run.db, q);

  it('goes back to the system language, and "Finish setup" adds no second list', async () => {
    await eventually(async () => (await run.s.exec(`return ${TITLE};`)) === 'اختر لغتك', 'the wizard in Arabic');
    await run.s.click('[data-act="onbLanguage"][data-arg="en"]');
    await eventually(async () => (await run.s.exec(`return ${TITLE};`)) === 'Choose your language', 'the wizard in English');
    await run.s.click('[data-act="onbSkip"]');
    await eventually(() => run.s.exec('return document.querySelector(".onb") === null && document.documentElement.dir === "rtl" && document.querySelector(".banner") !== null;'), 'the shell in Arabic with the banner');
    await run.s.screenshot('onboarding-skipped-ar.png');
    assert.deepEqual(sql('SELECT title, is_default FROM lists WHERE deleted_at IS NULL'), [{ title: 'مهامي', is_default: 1 }]);
    await run.s.click('.banner button');
    await eventually(async () => (await run.s.exec(`return ${TITLE};`)) === 'اختر لغتك', 'the wizard again');
    for (let i = 0; i < 4; i += 1) await run.s.click('[data-act="onbContinue"]');
    await eventually(() => run.s.exec('return document.querySelector(".onb") === null;'), 'the wizard closed');
    assert.deepEqual(sql('SELECT title, is_default FROM lists WHERE deleted_at IS NULL'), [{ title: 'مهامي', is_default: 1 }]);
  });
});

describe('the guided tour and page tips after setup', () => {
  const run = freshStart('en_US.UTF-8');
  const pref = (key) => run.s.exec('return JSON.parse(localStorage.getItem("nivora.pref." + arguments[0]));', [key]);
  const bubbleIs = (text) => eventually(async () => (await run.s.exec('return document.querySelector("#coach-title")?.textContent ?? null;')) === text, `the bubble "${text}"`);
  const openView = async (view) => {
    await run.s.click(`.nav-item[data-arg="${view}"]`);
    await eventually(() => run.s.exec('return document.querySelector(arguments[0]) !== null;', [`main #view-title-${view}`]), `the ${view} view`);
  };
  // The bubble's title once two frames have passed, so a bubble about to show has shown.
  const bubbleAfterFrames = () => run.s.exec(`return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(
    () => done(document.querySelector("#coach-title")?.textContent ?? null))));`);
  const tourFromAccountMenu = async () => {
    await run.s.click('#anchor-account');
    await eventually(() => run.s.exec('return document.querySelector("[role=menu] [data-act=tour]") !== null;'), 'the account menu');
    await run.s.click('[role="menu"] [data-act="tour"]');
  };

  it('opens the tour by itself once setup is done, and stops where it resumes', async () => {
    await eventually(async () => (await run.s.exec(`return ${TITLE};`)) === 'Choose your language', 'the wizard');
    for (let i = 0; i < 4; i += 1) await run.s.click('[data-act="onbContinue"]');
    await bubbleIs('Your views');
    await run.s.screenshot('tour-views-light.png');
    await run.s.click('[data-act="tourNext"]');
    await bubbleIs('Add a task');
    await run.s.screenshot('tour-step-light.png');
    await run.s.click('[data-act="tourNext"]');
    await bubbleIs('Search and commands');
    await run.s.click('[data-act="tourStop"]');
    await eventually(async () => (await run.s.exec('return document.querySelector("#coach-title");')) === null, 'the tour stopped');
    assert.deepEqual(await pref('tour.progress'), { guide: 3 });
  });

  it('shows the board tips once; stopped, they stay away after a restart', async () => {
    await openView('board');
    await bubbleIs('Add straight to a column');
    await run.s.screenshot('tour-page-tip-light.png');
    await run.s.click('[data-act="tourStop"]');
    await eventually(async () => (await pref('tour.progress'))['s:board'] === 0, 'the board tips finished');
    await run.s.stop();
    assert.deepEqual(storedPref(run.sandbox.dir, 'tour.progress'), { guide: 3, 's:board': 0 });
    run.s = await startSession(run.sandbox, { LANG: 'en_US.UTF-8', LANGUAGE: '', LC_ALL: '', NIVORA_E2E_ONBOARDING: '1' });
    await eventually(() => run.s.exec('return document.querySelector(".nav-item[data-arg=calendar]") !== null;'), 'the shell after the restart');
    // Another page still shows its tips, so tips run in this start.
    await openView('calendar');
    await bubbleIs('Move tasks between days');
    await run.s.click('[data-act="tourStop"]');
    await openView('board');
    assert.equal(await bubbleAfterFrames(), null);
  });

  it('resumes from the account menu, drawn dark, with a new page\'s tips', async () => {
    await reloadWithPrefs(run.s, { mode: 'dark' }, 'document.documentElement.dataset.mode === "dark" && document.querySelector(".nav-item") !== null');
    await tourFromAccountMenu();
    await bubbleIs('Search and commands');
    await run.s.click('[data-act="tourBack"]');
    await bubbleIs('Add a task');
    await run.s.screenshot('tour-step-dark.png');
    await run.s.click('[data-act="tourStop"]');
    assert.equal((await pref('tour.progress')).guide, 2);
    await openView('timeline');
    await bubbleIs('Change dates by dragging');
    await run.s.screenshot('tour-page-tip-dark.png');
    await run.s.click('[data-act="tourStop"]');
  });

  it('draws them right to left in Arabic', async () => {
    await reloadWithPrefs(run.s, { mode: 'light', language: 'ar' }, 'document.documentElement.dir === "rtl" && document.querySelector(".nav-item") !== null');
    await tourFromAccountMenu();
    await bubbleIs('أضف مهمة');
    await run.s.screenshot('tour-step-ar.png');
    await run.s.click('[data-act="tourStop"]');
    await openView('dashboard');
    await bubbleIs('اختر الفترة');
    await run.s.screenshot('tour-page-tip-ar.png');
    await run.s.click('[data-act="tourStop"]');
  });
});

/** A backup file as the program writes it, of one list holding `titles`. */
function writeBackup(path, titles) {
  const at = '2026-03-01T10:00:00.000Z';
  const tables = () => Object.fromEntries(['lists', 'projects', 'tasks', 'tags', 'taskLists', 'taskTags', 'listProjects', 'comments', 'attachments',
    'timeEntries', 'dependencies', 'templates', 'smartLists', 'events', 'taskVersions'].map((k) => [k, []]));
  const data = tables();
  data.lists.push({ id: 'l_home', title: 'Home', color: null, order: 0, parentId: null, dueDate: null, isDefault: false, isSample: false, extra: null, createdAt: at, updatedAt: at, deletedAt: null });
  titles.forEach((title, order) => {
    const id = `t_backup_${order}`;
    data.tasks.push({
      id, listId: 'l_home', parentId: null, title, notes: null, status: 'todo', importance: 'none', urgency: 'none', effort: 1, startDate: null, dueDate: null,
      dueTime: null, reminderOffsetMin: null, recurrence: null, order, completedAt: null, autoComplete: true, estimateSeconds: null, isSample: false, extra: null,
      createdAt: at, updatedAt: at, deletedAt: null,
    });
    data.taskLists.push({ taskId: id, listId: 'l_home', order });
  });
  writeFileSync(path, JSON.stringify({
    format: 'nivora-backup', version: 2, app: 'nivora', appVersion: '2.0.0', schema: 26, exportedAt: at, source: { kind: 'device', label: 'device' },
    data, sharedSnapshot: tables(), lockedOnThisDevice: [],
  }));
}

describe('importing a backup from the start step', () => {
  const BACKUP_TASKS = ['Water the plants', 'Fix the gate'];
  const liveTasks = (run) => sqlRows(run.db, 'SELECT title FROM tasks WHERE deleted_at IS NULL ORDER BY title').map((r) => r.title);
  const titleIs = (run, text) => eventually(async () => (await run.s.exec(`return ${TITLE};`)) === text, `the step "${text}"`);
  const importRow = (run) => run.s.exec('const b = document.querySelector(\'[data-act="onbImport"]\'); return b ? [b.closest(".onb-import").textContent, b.getAttribute("aria-busy")] : null;');
  /** From the wizard's current step to the start step, by Continue. */
  const toStartStep = async (run, startTitle) => {
    for (;;) {
      if ((await run.s.exec(`return ${TITLE};`)) === startTitle) return;
      const before = await run.s.exec(`return ${TITLE};`);
      await run.s.click('[data-act="onbContinue"]');
      await eventually(async () => (await run.s.exec(`return ${TITLE};`)) !== before, 'the next step');
    }
  };
  const importFile = async (run, path) => {
    await run.s.click('[data-act="onbImport"]');
    await answerFileDialog(display.display, 'Open', path);
  };

  describe('into the empty store of a first start', () => {
    const run = freshStart('en_US.UTF-8');

    it('offers Back from a file that is no backup, to the start step with nothing written', async () => {
      const file = join(run.sandbox.dir, 'notes.json');
      writeFileSync(file, JSON.stringify({ todo: ['not a backup'] }));
      await titleIs(run, 'Choose your language');
      await toStartStep(run, 'How do you want to start?');
      await importFile(run, file);
      const failed = 'document.querySelector(".onb") === null && document.querySelector(\'[data-act="importBack"]\') !== null';
      await eventually(() => run.s.exec(`return ${failed};`), 'the failed import', 30000);
      assert.equal(await run.s.exec('return document.querySelector(\'[data-act="importRetry"]\') !== null;'), true);
      await shotsOf(run.s, 'onboarding-import-failed', failed);
      await run.s.click('[data-act="importBack"]');
      await titleIs(run, 'How do you want to start?');
      assert.deepEqual(sqlRows(run.db, 'SELECT COUNT(*) AS n FROM lists'), [{ n: 0 }]);
      assert.deepEqual(liveTasks(run), []);
      // Back to the first step, where the next case begins.
      for (const title of ['Where should your data live?', 'Choose how Nivora looks', 'Choose your language']) {
        await run.s.click('[data-act="onbBack"]');
        await titleIs(run, title);
      }
    });

    it('brings the backup in without asking, and opens its workspace', async () => {
      const file = join(run.sandbox.dir, 'mine.json');
      writeBackup(file, BACKUP_TASKS);
      await titleIs(run, 'Choose your language');
      await run.s.click('[data-act="onbContinue"]');
      await titleIs(run, 'Choose how Nivora looks');
      await run.s.click('[data-act="onbMode"][data-arg="dark"]');
      await toStartStep(run, 'How do you want to start?');
      assert.deepEqual(await importRow(run), ['Have a backup from Nivora?Import a backup', null]);
      await run.s.screenshot('onboarding-start-import-dark.png');
      await importFile(run, file);
      // No confirmation stands in the way: the wizard ends on the workspace.
      await eventually(() => run.s.exec('return document.querySelector(".onb") === null && document.querySelector("nav.sidenav") !== null;'), 'the workspace', 30000);
      assert.deepEqual(liveTasks(run), ['Fix the gate', 'Water the plants']);
      assert.equal(sqlRows(run.db, "SELECT COUNT(*) AS n FROM device_meta WHERE key = 'store_initialised_at'")[0].n, 1);
      const ticked = await run.s.exec('return JSON.parse(localStorage.getItem("nivora.pref.onb.nextSteps"));');
      assert.equal(ticked.import, true);
    });
  });

  describe('into a store that holds a task of the user', () => {
    const run = freshStart('ar_EG.UTF-8');

    it('asks with the restore confirmation; cancelled it keeps the task, confirmed it replaces it', async () => {
      const file = join(run.sandbox.dir, 'mine.json');
      writeBackup(file, BACKUP_TASKS);
      await titleIs(run, 'اختر لغتك');
      await run.s.click('[data-act="onbSkip"]');
      await eventually(() => run.s.exec('return document.querySelector(".onb") === null && document.querySelector(".banner") !== null && document.querySelector("main .quick-add__input") !== null;'), 'the shell with the banner');
      await run.s.click('main .quick-add__input');
      await press(run.s, ...[...'Call the bank'], '\uE007');
      await eventually(() => liveTasks(run).includes('Call the bank'), 'the own task written');
      await run.s.click('.banner button');
      await titleIs(run, 'اختر لغتك');
      await toStartStep(run, 'كيف تريد أن تبدأ؟');
      await run.s.screenshot('onboarding-start-import-ar.png');
      const confirm = '[data-dialog="restore-confirm"]';
      await importFile(run, file);
      await eventually(() => run.s.exec('return document.querySelector(arguments[0]) !== null;', [`${confirm} [data-act="backupReplace"]`]), 'the confirmation', 30000);
      await run.s.screenshot('onboarding-import-confirm-ar.png');
      await run.s.click(`${confirm} [data-act="backupCancel"]`);
      await eventually(() => run.s.exec('return document.querySelector(arguments[0]) === null;', [confirm]), 'the confirmation closed');
      assert.deepEqual(liveTasks(run), ['Call the bank']);
      assert.equal(await run.s.exec(`return ${TITLE};`), 'كيف تريد أن تبدأ؟');

      await importFile(run, file);
      await eventually(() => run.s.exec('return document.querySelector(arguments[0]) !== null;', [`${confirm} [data-act="backupReplace"]`]), 'the confirmation again', 30000);
      // No export first: that would open a save dialog.
      await run.s.click(`${confirm} [data-act="backupFirst"]`);
      await run.s.click(`${confirm} [data-act="backupReplace"]`);
      await eventually(() => run.s.exec('return document.querySelector(".onb") === null && document.querySelector("nav.sidenav") !== null;'), 'the workspace', 30000);
      assert.deepEqual(liveTasks(run), ['Fix the gate', 'Water the plants']);
    });
  });

  describe('into a store with a locked list', () => {
    const run = freshStart('en_US.UTF-8');
    const PIN = '24682468';
    const SEED = `${REGISTER_FAMILIES}
      const list = await app.commands.run('list.create', { name: 'Diary' });
      if (!list.ok) throw new Error('list.create failed');
      const parse = automation.parseQuickAdd('Secret plans', { now: new Date() });
      const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: list.result.consequences.listId });
      if (!task.ok) throw new Error('the task did not commit');
      return list.result.consequences.listId;`;
    const typeNth = async (n, text) => {
      const found = await run.s.call('POST', `/session/${run.s.id}/element`, { using: 'xpath', value: `(//*[@role="dialog"]//input)[${n}]` });
      await run.s.call('POST', `/session/${run.s.id}/element/${Object.values(found)[0]}/value`, { text });
    };
    const unlocked = () => drive(run.s, 'return automation.app.session.get().unlocked;');

    it('names the list it locked, and asks for the PIN inside the wizard before the export a replace takes first', async () => {
      const file = join(run.sandbox.dir, 'mine.json');
      writeBackup(file, BACKUP_TASKS);
      await titleIs(run, 'Choose your language');
      await run.s.click('[data-act="onbSkip"]');
      await eventually(() => run.s.exec('return document.querySelector(".onb") === null && document.querySelector(".banner") !== null;'), 'the shell with the banner');
      const diary = await drive(run.s, SEED);
      await run.s.click('.nav-item[data-arg="workspace"]');
      await eventually(() => run.s.exec('return document.getElementById(arguments[0]) !== null;', [`nav-${diary}`]), 'the list in the sidebar');
      await eventually(async () => {
        if (await run.s.exec('return document.querySelector(\'[role="menu"] [data-act="lockList"]\') !== null;')) return true;
        await run.s.exec('document.getElementById(arguments[0]).focus();', [`nav-${diary}`]);
        await press(run.s, ['\uE008', '\uE03A']);
        return false;
      }, 'the list menu');
      await run.s.click('[role="menu"] [data-act="lockList"]');
      await eventually(() => run.s.exec('return document.querySelectorAll(\'[role="dialog"] input\').length === 2;'), 'the set-PIN dialog');
      await typeNth(1, PIN);
      await typeNth(2, PIN);
      await run.s.exec('[...document.querySelectorAll(\'[role="dialog"] button\')].find((b) => b.textContent.includes("Set PIN and lock")).click();');
      await eventually(() => run.s.exec('return [...document.querySelectorAll(".toast__text")].some((t) => t.textContent === "“Diary” is locked");'), 'the toast naming the list', 30000);
      const toast = await drive(run.s, 'const t = automation.app.feedback.store.getState().toasts.find((x) => x.key === "toast.listLocked"); return t && { tone: t.tone, icon: t.icon, params: t.params };');
      assert.deepEqual(toast, { tone: 'info', icon: 'sec.lock', params: { name: 'Diary' } });
      await eventually(async () => (await unlocked()) === false, 'the session locked');
      assert.deepEqual(liveTasks(run), ['Secret plans']);

      await run.s.click('.banner button');
      await titleIs(run, 'Choose your language');
      await toStartStep(run, 'How do you want to start?');
      const confirm = '[data-dialog="restore-confirm"]';
      await importFile(run, file);
      await eventually(() => run.s.exec('return document.querySelector(arguments[0]) !== null;', [`${confirm} [data-act="backupReplace"]`]), 'the confirmation', 30000);
      assert.equal(await run.s.exec('return document.querySelector(arguments[0]).getAttribute("aria-checked");', [`${confirm} [data-act="backupFirst"]`]), 'true');
      await run.s.click(`${confirm} [data-act="backupReplace"]`);
      // The export first would write the locked list to a file: the lock's own dialog comes first, over the wizard.
      const asking = 'document.querySelector(".onb") !== null && document.querySelector(\'input[data-pin="unlock"]\') !== null';
      await eventually(() => run.s.exec(`return ${asking};`), 'the unlock dialog in the wizard');
      await shotsOf(run.s, 'onboarding-unlock', asking);
      await typeInto(run.s, 'input[data-pin="unlock"]', PIN);
      await run.s.click('[data-act="confirmUnlock"]');
      await eventually(unlocked, 'unlocked', 30000);
      await eventually(() => run.s.exec('return document.querySelector(arguments[0]) !== null;', [`${confirm} [data-act="backupReplace"]`]), 'the confirmation again', 30000);
      await run.s.click(`${confirm} [data-act="backupCancel"]`);
      await eventually(() => run.s.exec('return document.querySelector(arguments[0]) === null;', [confirm]), 'the confirmation closed');
      assert.equal(await run.s.exec(`return ${TITLE};`), 'How do you want to start?');
      assert.deepEqual(liveTasks(run), ['Secret plans']);
    });
  });
});

/** A preference as the web view stored it on disk: WebKit keeps local storage in SQLite, values in UTF-16. */
function storedPref(dir, key) {
  const files = [];
  const walk = (d) => {
    for (const e of readdirSync(d, { withFileTypes: true })) {
      if (e.isDirectory()) walk(join(d, e.name));
      else if (/localstorage\.sqlite3$|\.localstorage$/.test(e.name)) files.push(join(d, e.name));
    }
  };
  walk(dir);
  for (const file of files) {
    const rows = sqlRows(file, `SELECT hex(value) AS v FROM ItemTable WHERE key = 'nivora.pref.${key}'`);
    if (rows.length > 0) return JSON.parse(Buffer.from(rows[0].v, 'hex').toString('utf16le'));
  }
  throw new Error(`no stored ${key} among ${files.length} local storage files`);
}
