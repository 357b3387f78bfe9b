// The notification, focus, keyboard, desktop, AI and about settings in the
// real host: the about page's support details reach the X clipboard, its
// licences dialog names what this build ships, and the search finds the
// licence rows; the AI consent keeps its server beside it. Screenshots of
// every page in light, dark and Arabic.
// Needs the nivora-e2e binary and xclip.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { bootOutcome, drive, eventually, makeSandbox, startDisplay, startSession } from './harness.mjs';

const locale = { LANG: 'C.UTF-8', LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '' };

let display;
let sandbox;
let s;
before(async () => {
  display = await startDisplay();
  sandbox = makeSandbox(display.display);
  s = await startSession(sandbox, locale);
  assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
});
after(async () => {
  await s?.stop();
  sandbox?.remove();
  await display?.stop();
});

// A row of each page: while a section's chunk loads, the previous page's rows stay in the document, hidden.
const FIRST_ROWS = { notifications: 'due', focus: 'focusLen', keyboard: 'singleKey', desktop: 'closeToTray', ai: 'provider', about: 'version' };

const openSection = async (section) => {
  await drive(s, `automation.app.router.navigate({ view: 'settings', section: args[0] });`, [section]);
  await eventually(() => s.exec(`const row = document.querySelector('.settings-page [data-row="${FIRST_ROWS[section]}"]');
    return row !== null && row.getClientRects().length > 0;`), `the ${section} page`);
};

const setPrefs = (prefs) => drive(s, `for (const [k, v] of Object.entries(args[0])) automation.app.settings.set(k, v);`, [prefs]);

const clipboard = () => execFileSync('xclip', ['-o', '-selection', 'clipboard'], { env: { ...process.env, DISPLAY: display.display }, encoding: 'utf8' });

async function typeInto(css, text) {
  const found = await s.call('POST', `/session/${s.id}/element`, { using: 'css selector', value: css });
  const element = Object.values(found)[0];
  await s.call('POST', `/session/${s.id}/element/${element}/clear`, {});
  await s.call('POST', `/session/${s.id}/element/${element}/value`, { text });
}

describe('the about page', () => {
  it('puts the Linux support details on the clipboard', async () => {
    await openSection('about');
    await s.click('button[data-act="copyDetails"]');
    await eventually(() => clipboard().includes('Desktop app for Linux'), 'the details on the clipboard');
    const lines = clipboard().split('\n');
    assert.deepEqual(lines.slice(1), ['Desktop app for Linux', 'Linux', 'Data source: This device']);
    assert.match(lines[0], /^Version \d+\.\d+\.\d+/);
  });

  it('lists the shipped libraries in the licences dialog', async () => {
    await openSection('about');
    await s.click('#about-all-licences');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="licences"] table\') !== null'), 'the licences dialog');
    const rows = await s.exec(`return [...document.querySelectorAll('[data-dialog="licences"] tbody tr')]
      .map((tr) => [...tr.cells].map((c) => c.textContent));`);
    const names = rows.map(([name]) => name);
    for (const name of ['GTK 3', 'WebKitGTK', 'GLib', 'libsecret', 'SQLite', 'nlohmann/json', 'Brotli', 'OpenSSL', 'React', 'Zod', 'zustand', '@noble/hashes', 'Vite', 'Lucide icons']) {
      assert.ok(names.includes(name), `${name} is listed`);
    }
    assert.deepEqual(rows.find(([name]) => name === 'SQLite'), ['SQLite', 'Public domain']);
    assert.equal(names.includes('WebKitWebDriver'), false);
    await s.screenshot('settings-about-licences-light.png');
    await drive(s, 'automation.app.ui.patch({ overlay: null });');
  });

  it('finds the about rows when searching for "licence"', async () => {
    await openSection('about');
    await typeInto('.settings-nav input[type="search"]', 'licence');
    await eventually(() => s.exec('return document.querySelectorAll(\'[data-act="openSettingsRow"]\').length > 0'), 'the search results');
    const found = await s.exec(`return [...document.querySelectorAll('[data-act="openSettingsRow"]')].map((b) => b.dataset.arg);`);
    assert.deepEqual(found, ['about#version', 'about#licences']);
    await drive(s, `automation.app.ui.patch({ setQuery: '' });`);
  });
});

describe('the AI page', () => {
  const consentState = () => s.exec(`return [localStorage.getItem('nivora.ai.consentOrigin'), globalThis.__NIVORA_AUTOMATION__.app.settings.get().aiConsentAt];`);
  const consentSwitch = '.settings-page [data-row="consent"] [role="switch"]';

  it('keeps the server a consent is given for beside it, and clears both', async () => {
    await setPrefs({ aiProvider: 'cloud', aiConsentAt: null });
    await openSection('ai');
    await s.click(consentSwitch);
    await eventually(async () => (await consentState())[1] !== null, 'the consent');
    const [origin, at] = await consentState();
    assert.match(JSON.parse(origin), /^https?:\/\//);
    assert.ok(!Number.isNaN(Date.parse(at)));
    assert.equal(await s.exec(`return document.querySelector(arguments[0]).getAttribute('aria-checked');`, [consentSwitch]), 'true');
    await s.click(consentSwitch);
    await eventually(async () => (await consentState())[1] === null, 'the consent cleared');
    assert.deepEqual(await consentState(), ['null', null]);
    await setPrefs({ aiProvider: 'off' });
  });
});

describe('the pages in each look', () => {
  const looks = [
    ['light', { mode: 'light', language: 'en' }],
    ['dark', { mode: 'dark', language: 'en' }],
    ['arabic', { mode: 'light', language: 'ar' }],
  ];
  const sections = ['notifications', 'focus', 'keyboard', 'desktop', 'ai', 'about'];
  for (const [name, prefs] of looks) {
    it(`draws the pages ${name}`, async () => {
      await setPrefs(prefs);
      for (const section of sections) {
        await openSection(section);
        const dir = await s.exec('return getComputedStyle(document.body).direction;');
        assert.equal(dir, prefs.language === 'ar' ? 'rtl' : 'ltr');
        await s.screenshot(`settings-${section}-${name}.png`);
      }
    });
  }

  it('draws the about page with the licences dialog in Arabic', async () => {
    await setPrefs({ mode: 'light', language: 'ar' });
    await openSection('about');
    await s.click('#about-all-licences');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="licences"] table\') !== null'), 'the licences dialog');
    await s.screenshot('settings-about-licences-arabic.png');
    await drive(s, 'automation.app.ui.patch({ overlay: null });');
    await setPrefs({ language: 'en' });
  });
});
