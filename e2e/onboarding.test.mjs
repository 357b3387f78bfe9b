// A first start on a fresh data root: the wizard opens, Arabic turns it right
// to left, and "This device" with sample projects opens the workspace with
// the sample written to the store.
// Needs the nivora-e2e binary (built with the e2e web UI).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { eventually, makeSandbox, press, sqlRows, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const TITLE = 'document.querySelector("#onb-title")?.textContent ?? null';

describe('first-run onboarding on this device', () => {
  let sandbox;
  let s;
  let db;
  before(async () => {
    sandbox = makeSandbox(display.display);
    db = join(sandbox.data, 'nivora.db');
    s = await startSession(sandbox, { LANG: 'en_US.UTF-8', LANGUAGE: '', LC_ALL: '', NIVORA_E2E_ONBOARDING: '1' });
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  const titleIs = (text) => eventually(async () => (await s.exec(`return ${TITLE};`)) === text, `the step "${text}"`);
  const focusedTitle = () => s.exec('return document.activeElement?.id === "onb-title";');

  it('opens the wizard on a fresh data root, with nothing written yet', async () => {
    await titleIs('Choose your language');
    assert.deepEqual(sqlRows(db, 'SELECT COUNT(*) AS n FROM lists'), [{ n: 0 }]);
    await s.screenshot('onboarding-language-light.png');
  });

  it('turns right to left at once when Arabic is chosen, and back', async () => {
    await s.click('[data-act="onbLanguage"][data-arg="ar"]');
    await titleIs('اختر لغتك');
    assert.equal(await s.exec('return document.documentElement.dir;'), 'rtl');
    await s.screenshot('onboarding-language-ar.png');
    await s.click('[data-act="onbContinue"]');
    await titleIs('اختر مظهر نيفورا');
    await s.screenshot('onboarding-look-ar.png');
    await s.click('[data-act="onbBack"]');
    await s.click('[data-act="onbLanguage"][data-arg="en"]');
    await titleIs('Choose your language');
    assert.equal(await s.exec('return document.documentElement.dir;'), 'ltr');
  });

  it('walks the steps with Enter, focusing each title', async () => {
    await s.exec('document.querySelector("#onb-title").focus();');
    await press(s, '\uE007');
    await titleIs('Choose how Nivora looks');
    assert.equal(await focusedTitle(), true);
    await s.click('[data-act="onbMode"][data-arg="dark"]');
    await eventually(() => s.exec('return document.documentElement.dataset.mode === "dark";'), 'the dark mode');
    await s.screenshot('onboarding-look-dark.png');
    await s.click('[data-act="onbMode"][data-arg="light"]');
    await s.screenshot('onboarding-look-light.png');
    // On a choice Enter is the choice's own: from the title it moves on.
    await press(s, '\uE007');
    assert.equal(await s.exec(`return ${TITLE};`), 'Choose how Nivora looks');
    await s.exec('document.querySelector("#onb-title").focus();');
    await press(s, '\uE007');
    await titleIs('Where should your data live?');
    await s.screenshot('onboarding-location-light.png');
    await press(s, '\uE007');
    await titleIs('How do you want to start?');
    await s.screenshot('onboarding-start-light.png');
  });

  it('"This device" with samples opens the workspace with the banner, the sample in the store', async () => {
    await s.click('[data-act="onbStart"][data-arg="sample"]');
    await s.click('[data-act="onbContinue"]');
    await eventually(() => s.exec('return document.querySelector(".onb") === null && document.querySelector(".banner") !== null;'), 'the workspace with the banner');
    await eventually(() => s.exec('return document.body.textContent.includes("Prepare Q4 budget review") || document.body.textContent.includes("Renew passport");'), 'a sample task shown');
    await s.screenshot('onboarding-workspace-light.png');
    const lists = sqlRows(db, 'SELECT title, is_default, is_sample FROM lists WHERE deleted_at IS NULL ORDER BY "order", id');
    assert.deepEqual(lists.filter((l) => l.is_default === 1), [{ title: 'My tasks', is_default: 1, is_sample: 0 }]);
    assert.equal(lists.filter((l) => l.is_sample === 1).length, 7);
    assert.deepEqual(sqlRows(db, 'SELECT COUNT(*) AS n FROM tasks WHERE is_sample = 1'), [{ n: 29 }]);
    assert.deepEqual(sqlRows(db, 'SELECT COUNT(*) AS n FROM projects WHERE is_sample = 1'), [{ n: 4 }]);
    assert.equal(sqlRows(db, "SELECT COUNT(*) AS n FROM device_meta WHERE key = 'store_initialised_at'")[0].n, 1);
    const stored = await s.exec('return ["language", "theme", "mode", "density", "digits"].map((k) => localStorage.getItem("nivora.pref." + k));');
    assert.deepEqual(stored, ['"en"', '"simple"', '"light"', '"comfortable"', '"latn"']);
  });

  it('deleting the sample keeps the task the user added in a sample list', async () => {
    await s.click('[data-nav-id$="list_smp_l-groceries"]');
    await eventually(() => s.exec('return document.querySelector("main .page-header__title")?.textContent?.includes("Groceries") === true;'), 'the list Groceries');
    await s.click('main .quick-add__input');
    await press(s, ...[...'Olive oil'], '\uE007');
    await eventually(() => sqlRows(db, "SELECT COUNT(*) AS n FROM tasks WHERE title = 'Olive oil'")[0].n === 1, 'the own task written');
    await s.click('.banner button');
    await eventually(() => s.exec('return document.querySelector("[data-act=\\"deleteSample\\"]") !== null;'), 'the confirmation');
    await s.screenshot('onboarding-delete-sample-light.png');
    await s.click('[data-act="deleteSample"]');
    await eventually(() => sqlRows(db, 'SELECT COUNT(*) AS n FROM tasks WHERE is_sample = 1 AND deleted_at IS NULL')[0].n === 0, 'the sample removed');
    const [own] = sqlRows(db, "SELECT t.deleted_at, l.title, l.is_default FROM tasks t JOIN lists l ON l.id = t.list_id WHERE t.title = 'Olive oil'");
    assert.deepEqual(own, { deleted_at: null, title: 'My tasks', is_default: 1 });
    assert.deepEqual(sqlRows(db, 'SELECT COUNT(*) AS n FROM lists WHERE deleted_at IS NULL'), [{ n: 1 }]);
    // The list shown went away: the window moved to the default list, and the banner is gone.
    await eventually(() => s.exec('return document.querySelector(".banner") === null && document.querySelector("main .page-header__title")?.textContent?.includes("My tasks") === true;'), 'the default list shown');
  });
});

describe('skipping setup on an Arabic system', () => {
  let sandbox;
  let s;
  let db;
  before(async () => {
    sandbox = makeSandbox(display.display);
    db = join(sandbox.data, 'nivora.db');
    s = await startSession(sandbox, { LANG: 'ar_EG.UTF-8', LANGUAGE: '', LC_ALL: '', NIVORA_E2E_ONBOARDING: '1' });
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('goes back to the system language, and "Finish setup" adds no second list', async () => {
    await eventually(async () => (await s.exec(`return ${TITLE};`)) === 'اختر لغتك', 'the wizard in Arabic');
    await s.click('[data-act="onbLanguage"][data-arg="en"]');
    await eventually(async () => (await s.exec(`return ${TITLE};`)) === 'Choose your language', 'the wizard in English');
    await s.click('[data-act="onbSkip"]');
    await eventually(() => s.exec('return document.querySelector(".onb") === null && document.documentElement.dir === "rtl" && document.querySelector(".banner") !== null;'), 'the shell in Arabic with the banner');
    await s.screenshot('onboarding-skipped-ar.png');
    assert.deepEqual(sqlRows(db, 'SELECT title, is_default FROM lists WHERE deleted_at IS NULL'), [{ title: 'مهامي', is_default: 1 }]);
    await s.click('.banner button');
    await eventually(async () => (await s.exec(`return ${TITLE};`)) === 'اختر لغتك', 'the wizard again');
    for (let i = 0; i < 4; i += 1) await s.click('[data-act="onbContinue"]');
    await eventually(() => s.exec('return document.querySelector(".onb") === null;'), 'the wizard closed');
    assert.deepEqual(sqlRows(db, 'SELECT title, is_default FROM lists WHERE deleted_at IS NULL'), [{ title: 'مهامي', is_default: 1 }]);
  });
});
