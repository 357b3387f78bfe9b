// How windows look from their first frame: the language taken from the
// system locale. Needs the nivora-e2e binary.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { makeSandbox, startDisplay, startSession } from './harness.mjs';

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
  // The page's own modules leave the root attributes alone, so what the root
  // carries once loaded is what the pre-paint wrote before the first paint.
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
