// How windows look from their first frame: the language taken from the
// system locale, and the themes, directions and fonts of the token gallery.
// Needs the nivora-e2e binary (built with the e2e web UI).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { makeSandbox, openPage, pngPixel, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

// Only LANG speaks: the variables that would take precedence are emptied.
const locale = (lang) => ({ LANG: lang, LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '' });

describe('a first run with nothing stored', () => {
  // The pre-paint and the booted page derive the root attributes from the same
  // stored values, so either one's writing must match the system's language.
  const cases = [
    ['an Arabic system', 'ar_EG.UTF-8', { locale: 'ar_EG.UTF-8', lang: 'ar', dir: 'rtl', language: 'ar', styled: true }],
    ['an English system', 'en_US.UTF-8', { locale: 'en_US.UTF-8', lang: 'en', dir: 'ltr', language: 'en', styled: true }],
  ];
  for (const [label, lang, expected] of cases) {
    it(`starts in the language of ${label}`, async () => {
      const sandbox = makeSandbox(display.display);
      const s = await startSession(sandbox, locale(lang));
      try {
        assert.equal(existsSync(join(sandbox.data, 'first-frame.json')), false);
        const seen = await s.exec(`const r = document.documentElement;
          return { locale: globalThis.__NIVORA_DESKTOP__.locale, lang: r.getAttribute('lang'),
            dir: r.getAttribute('dir'), language: navigator.language,
            styled: [...document.styleSheets].every((sheet) => sheet.cssRules.length > 0) };`);
        assert.deepEqual(seen, expected);
      } finally {
        await s.stop();
        sandbox.remove();
      }
    });
  }
});

describe('the token gallery', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox, locale('C'));
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  const open = (query) => openPage(s, `gallery.html?${query}`, 'document.querySelectorAll(".gal__panel").length > 0', `the gallery (${query})`);

  // Three themes, both modes, both directions; bg is the theme's --bg swatch.
  const looks = [
    ['simple-light-ltr', 'theme=simple&mode=light&lang=en', { theme: 'simple', mode: 'light', dir: 'ltr', bg: '#f5f7fb' }],
    ['desert-dark-rtl', 'theme=desert&mode=dark&lang=ar', { theme: 'desert', mode: 'dark', dir: 'rtl', bg: '#1e130c' }],
    ['night-dark-rtl', 'theme=night&mode=light&lang=ar', { theme: 'night', mode: 'dark', dir: 'rtl', bg: '#040b1a' }],
    ['contrast-light-ltr', 'theme=contrast&mode=light&lang=en', { theme: 'contrast', mode: 'light', dir: 'ltr', bg: '#ffffff' }],
  ];
  for (const [name, query, expected] of looks) {
    it(`paints ${name}`, async () => {
      await open(query);
      const seen = await s.exec(`const r = document.documentElement;
        return { theme: r.dataset.theme, mode: r.dataset.mode, dir: getComputedStyle(document.body).direction,
          bg: getComputedStyle(r).getPropertyValue('--bg').trim() };`);
      assert.deepEqual(seen, expected);
      const png = await s.screenshot(`gallery-${name}.png`);
      assert.equal(pngPixel(png, 1, 1), expected.bg);
    });
  }

  it('loads the Latin and Arabic faces under the page policy', async () => {
    await open('theme=simple&mode=light&lang=ar');
    const faces = await s.execAsync(`const done = arguments[0];
      Promise.all([document.fonts.load('400 16px "IBM Plex Sans"', 'Task'),
        document.fonts.load('400 16px "IBM Plex Sans Arabic"', 'مهمة')])
        .then(() => document.fonts.ready)
        .then(() => done([...document.fonts].map((f) => [f.family.replace(/"/g, ''), f.weight, f.status])),
          (e) => done(String(e)));`);
    assert.ok(Array.isArray(faces), String(faces));
    const status = (family) => faces.find(([f, w]) => f === family && String(w) === '400')?.[2];
    assert.equal(status('IBM Plex Sans'), 'loaded');
    assert.equal(status('IBM Plex Sans Arabic'), 'loaded');
    // A face the policy refused would end in "error".
    assert.deepEqual(faces.filter(([, , st]) => st === 'error'), []);
  });
});
