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
});
