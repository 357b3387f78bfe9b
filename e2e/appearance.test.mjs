// How windows look from their first frame: the language taken from the
// system locale, and the themes, directions and fonts of the token gallery.
// Needs the nivora-e2e binary (built with the e2e web UI).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { makeSandbox, openPage, pngPixel, pngPixels, startDisplay, startSession } from './harness.mjs';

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
        document.fonts.load('400 16px "Rubik Arabic"', 'مهمة')])
        .then(() => document.fonts.ready)
        .then(() => done([...document.fonts].map((f) => [f.family.replace(/"/g, ''), f.weight, f.status])),
          (e) => done(String(e)));`);
    assert.ok(Array.isArray(faces), String(faces));
    const status = (family) => faces.find(([f, w]) => f === family && String(w) === '400')?.[2];
    assert.equal(status('IBM Plex Sans'), 'loaded');
    assert.equal(status('Rubik Arabic'), 'loaded');
    // A face the policy refused would end in "error".
    assert.deepEqual(faces.filter(([, , st]) => st === 'error'), []);
  });

  // A word that ends in a vowel mark is drawn off its line by the mark's
  // vertical offset; a face that needs a large one (IBM Plex Sans Arabic
  // draws every mark above the line) threw labels out of their controls and
  // drew kasratan above its letter. Each face must keep a marked word as
  // close to its bare word's line as plain sans-serif does.
  const marked = [
    ['عالٍ', 'عال', 'below'],
    ['مثلًا', 'مثلا', 'above'],
    ['انشغالًا', 'انشغالا', 'above'],
    ['يُحدَّد', 'يحدد', 'above'],
  ];
  for (const [theme, family] of [['simple', 'var(--font-ui)'], ['simple', 'var(--font-display)'], ['brutal', 'var(--font-display)'], ['clay', 'var(--font-display)']]) {
    it(`keeps Arabic words with vowel marks on their line in ${family} (${theme}), as plain sans-serif does`, async () => {
      await open(`theme=${theme}&mode=light&lang=ar`);
      const boxes = await s.execAsync(`const [words, families, done] = arguments;
        const sheet = document.createElement('div');
        sheet.id = 'e2e-marks';
        sheet.style.cssText = 'position:fixed;inset:0;z-index:99999;background:#fff;color:#000;font-size:48px;line-height:3';
        const spans = families.map((family) => {
          const row = document.createElement('div');
          row.style.cssText = 'white-space:nowrap;font-family:' + family;
          sheet.append(row);
          return words.flat().map((w) => {
            const span = document.createElement('span');
            span.style.cssText = 'display:inline-block;padding:0 16px';
            span.textContent = w;
            row.append(span);
            return span;
          });
        });
        document.body.append(sheet);
        // The gallery under the sheet is not part of this picture.
        document.getElementById('root').style.visibility = 'hidden';
        document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(spans.map((row) => row.map((e) => {
          const r = e.getBoundingClientRect();
          return { x: Math.round(r.left), y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height) };
        }))))));`, [marked.map(([word, bare]) => [word, bare]), ['sans-serif', family]]);
      const png = await s.screenshot(`arabic-marks-${theme}-${family.replace(/\W+/g, '')}.png`);
      await s.exec('document.getElementById("e2e-marks").remove(); document.getElementById("root").style.visibility = ""; return true;');
      const pixels = pngPixels(png);
      const ink = ({ x, y, w, h }) => {
        let top = Infinity;
        let bottom = -Infinity;
        for (let row = y; row < y + h; row++) {
          for (let col = Math.max(0, x); col < Math.min(pixels.width, x + w); col++) {
            const [r, g, b] = pixels.at(col, row);
            if (r + g + b < 384) {
              top = Math.min(top, row);
              bottom = Math.max(bottom, row);
              break;
            }
          }
        }
        return { top, bottom };
      };
      // How far the letters left the bare word's line: a mark below may only add ink below, one above only above.
      const drift = (row, i, side) => {
        const m = ink(row[2 * i]);
        const b = ink(row[2 * i + 1]);
        return side === 'below' ? Math.abs(m.top - b.top) : Math.abs(b.bottom - m.bottom);
      };
      const faults = marked.flatMap(([word, , side], i) => {
        const reference = drift(boxes[0], i, side);
        const seen = drift(boxes[1], i, side);
        return seen <= reference + 4 ? [] : [`${word}: ${seen} px off its line (sans-serif: ${reference} px)`];
      });
      assert.deepEqual(faults, []);
    });
  }
});
