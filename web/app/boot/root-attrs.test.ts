// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { themes } from '../../../assets/theme/catalogue';
import { applyRootAttrs, rootMediaQueries, type RootEnv, type RootPrefs } from './root-attrs';

// jsdom replaces the global URL, so the path is resolved by node's own helper.
const page = readFileSync(fileURLToPath(import.meta.resolve('../../../assets/index.html')), 'utf8');
const prePaint = /<script>([\s\S]*?)<\/script>/.exec(page)?.[1] ?? '';

const attrNames = [
  'lang', 'dir', 'data-theme', 'data-mode', 'data-accent', 'data-density', 'data-platform',
  'data-transparency', 'data-reduce-motion', 'data-os-dir',
] as const;

type Globals = { __NIVORA_DESKTOP__?: unknown; __NIVORA_OS_DIR__?: unknown };

type Scene = {
  query: string;
  /** Raw stored texts by preference key, as local storage holds them. */
  stored: Record<string, string>;
  /** The media queries that match. */
  system: readonly string[];
  browser: string;
  desktop?: { os: string; locale?: string };
  osDir?: string;
};

const scene = (over: Partial<Scene> = {}): Scene => ({ query: '?win=main', stored: {}, system: [], browser: 'en-US', ...over });

type MediaStub = { matches: boolean; media: string; addEventListener: () => void; removeEventListener: () => void };

function enter(s: Scene): void {
  window.history.replaceState(null, '', `/index.html${s.query}`);
  localStorage.clear();
  for (const [k, v] of Object.entries(s.stored)) localStorage.setItem(`nivora.pref.${k}`, v);
  window.matchMedia = ((media: string): MediaStub => ({
    matches: s.system.includes(media),
    media,
    addEventListener: () => {},
    removeEventListener: () => {},
  })) as unknown as typeof window.matchMedia;
  Object.defineProperty(window.navigator, 'language', { value: s.browser, configurable: true });
  const g = window as unknown as Globals;
  g.__NIVORA_DESKTOP__ = s.desktop;
  g.__NIVORA_OS_DIR__ = s.osDir;
  const root = document.documentElement;
  for (const name of attrNames) root.removeAttribute(name);
  root.setAttribute('lang', 'en');
  root.setAttribute('dir', 'ltr');
}

const snapshot = () => Object.fromEntries(attrNames.map((n) => [n, document.documentElement.getAttribute(n)]));

// What the preference store hands the settings service for the same storage.
function prefsOf(s: Scene): RootPrefs {
  const read = (k: string): unknown => {
    const raw = s.stored[k];
    if (raw === undefined) return null;
    try {
      return JSON.parse(raw);
    } catch {
      return null;
    }
  };
  const text = (k: string, fallback: string) => {
    const v = read(k);
    return typeof v === 'string' ? v : fallback;
  };
  const accents = read('accentByTheme');
  const language = read('language');
  return {
    theme: text('theme', 'simple'),
    mode: text('mode', 'system'),
    accentByTheme: accents && typeof accents === 'object' && !Array.isArray(accents) ? (accents as Record<string, string>) : {},
    density: text('density', 'comfortable'),
    reduceMotion: read('reduceMotion') === true,
    reduceTransparency: read('reduceTransparency') === true,
    language: language === 'en' || language === 'ar' ? language : null,
  };
}

function envOf(s: Scene): RootEnv {
  return {
    channel: /[?&]win=main(&|$)/.test(s.query) ? 'desktop-main' : 'desktop-secondary',
    safeMode: /[?&]safe=1(&|$)/.test(s.query),
    os: {},
    viewportWidth: 1360,
    title: null,
  };
}

const dark = rootMediaQueries[0];
const lessMotion = rootMediaQueries[1];
const lessGlass = rootMediaQueries[2];

type Expected = Partial<Record<(typeof attrNames)[number], string | null>>;

// Each row runs through the inline pre-paint script and through
// applyRootAttrs; both must leave the root exactly as expected.
const cases: ReadonlyArray<readonly [string, Scene, Expected]> = [
  ['a first run with nothing stored', scene(), {
    lang: 'en', dir: 'ltr', 'data-theme': 'simple', 'data-mode': 'light', 'data-accent': 'indigo',
    'data-density': 'comfortable', 'data-platform': 'desktop', 'data-transparency': null, 'data-reduce-motion': null, 'data-os-dir': 'ltr',
  }],
  ['night stored with a light mode', scene({ stored: { theme: '"night"', mode: '"light"' } }), { 'data-theme': 'night', 'data-mode': 'dark', 'data-accent': 'lagoon' }],
  ['an accent kept for another theme', scene({ stored: { theme: '"clean"', accentByTheme: '{"simple":"teal"}' } }), { 'data-theme': 'clean', 'data-accent': 'azure' }],
  ['an accent the theme offers', scene({ stored: { accentByTheme: '{"simple":"graphite"}' } }), { 'data-accent': 'graphite' }],
  ['an accent the theme does not offer', scene({ stored: { theme: '"night"', accentByTheme: '{"night":"azure"}' } }), { 'data-accent': 'lagoon' }],
  ['a theme with a fixed accent', scene({ stored: { theme: '"clay"', accentByTheme: '{"clay":"teal"}' } }), { 'data-theme': 'clay', 'data-accent': null }],
  ['safe mode over stored choices', scene({
    query: '?win=main&safe=1', system: [dark],
    stored: { theme: '"iron"', mode: '"dark"', density: '"compact"', language: '"ar"', accentByTheme: '{"simple":"teal"}' },
  }), { lang: 'ar', dir: 'rtl', 'data-theme': 'simple', 'data-mode': 'dark', 'data-accent': 'indigo', 'data-density': 'comfortable' }],
  ['safe mode following a light system', scene({ query: '?safe=1&win=main', stored: { mode: '"dark"' } }), { 'data-mode': 'light' }],
  ['an Arabic browser', scene({ browser: 'ar-SA' }), { lang: 'ar', dir: 'rtl' }],
  ['an upper-case Arabic browser', scene({ browser: 'AR' }), { lang: 'ar', dir: 'rtl' }],
  ['a language that only begins with ar', scene({ browser: 'arn' }), { lang: 'en', dir: 'ltr' }],
  ['an Arabic system under an English web view', scene({ desktop: { os: 'linux', locale: 'ar_EG.UTF-8' } }), { lang: 'ar', dir: 'rtl' }],
  ['an English system under an Arabic web view', scene({ browser: 'ar', desktop: { os: 'linux', locale: 'en_GB.UTF-8' } }), { lang: 'en' }],
  ['a descriptor without a locale', scene({ browser: 'ar', desktop: { os: 'linux' } }), { lang: 'ar' }],
  ['a stored language over the system', scene({ stored: { language: '"en"' }, desktop: { os: 'linux', locale: 'ar-SA' } }), { lang: 'en', dir: 'ltr' }],
  ['an unknown stored language', scene({ stored: { language: '"fr"' }, browser: 'ar-EG' }), { lang: 'ar' }],
  ['reduce motion stored as text', scene({ stored: { reduceMotion: '"true"' } }), { 'data-reduce-motion': null }],
  ['reduce motion stored as true', scene({ stored: { reduceMotion: 'true' } }), { 'data-reduce-motion': 'reduce' }],
  ['reduce transparency stored as true', scene({ stored: { reduceTransparency: 'true' } }), { 'data-transparency': 'reduce' }],
  ['a system asking for less motion and glass', scene({ system: [lessMotion, lessGlass] }), { 'data-reduce-motion': 'reduce', 'data-transparency': 'reduce' }],
  ['a dark system with mode system', scene({ system: [dark], stored: { mode: '"system"' } }), { 'data-mode': 'dark', 'data-accent': 'indigo' }],
  ['a stored light mode on a dark system', scene({ system: [dark], stored: { mode: '"light"' } }), { 'data-mode': 'light' }],
  ['compact density', scene({ stored: { density: '"compact"' } }), { 'data-density': 'compact' }],
  ['an unknown density', scene({ stored: { density: '"tight"' } }), { 'data-density': 'comfortable' }],
  ['an unknown theme', scene({ stored: { theme: '"neon"' } }), { 'data-theme': 'simple' }],
  ['a theme named like an object member', scene({ stored: { theme: '"__proto__"' } }), { 'data-theme': 'simple', 'data-accent': 'indigo' }],
  ['unparsable stored values', scene({ stored: { theme: '{', mode: 'dark', accentByTheme: '[' } }), { 'data-theme': 'simple', 'data-mode': 'light' }],
  ['a window parameter that only begins with main', scene({ query: '?win=mainx' }), { 'data-os-dir': null }],
  ['a secondary window', scene({ query: '?win=task&id=t_1', osDir: 'rtl' }), { 'data-os-dir': null }],
  ['a host that reports a right-to-left system', scene({ osDir: 'rtl' }), { 'data-os-dir': 'rtl' }],
  ['a host direction that is not a direction', scene({ osDir: 'up' }), { 'data-os-dir': 'ltr' }],
];

describe('root attributes before and after the first paint', () => {
  afterEach(() => vi.restoreAllMocks());

  it('has a pre-paint script to run', () => {
    expect(prePaint).toContain('nivora.pref.');
  });

  it.each(cases)('agree for %s', (_label, s, expected) => {
    enter(s);
    new Function(prePaint)();
    const painted = snapshot();

    enter(s);
    const applied = applyRootAttrs(prefsOf(s), envOf(s));
    expect(snapshot()).toEqual(painted);
    expect(applied).toEqual(painted);
    expect(painted).toMatchObject(expected);
  });

  it('agrees with the catalogue on every theme it knows', () => {
    const digest = /var T = (\{.*?\});/.exec(prePaint)?.[1] ?? '';
    const known = new Function(`return ${digest}`)() as Record<string, [number, string[]]>;
    expect(known).toEqual(Object.fromEntries(themes.map((t) => [t.id, [t.darkOnly ? 1 : 0, [...t.accents]]])));
  });

  it('falls back to the defaults when storage is out of reach', () => {
    enter(scene({ stored: { theme: '"iron"' } }));
    const storage = Object.getOwnPropertyDescriptor(window, 'localStorage');
    Object.defineProperty(window, 'localStorage', { get: () => { throw new Error('denied'); }, configurable: true });
    try {
      new Function(prePaint)();
    } finally {
      if (storage) Object.defineProperty(window, 'localStorage', storage);
    }
    expect(snapshot()).toMatchObject({ lang: 'en', 'data-theme': 'simple', 'data-accent': 'indigo' });
  });

  it("leaves the page's static attributes when anything else fails", () => {
    enter(scene({ stored: { theme: '"iron"', language: '"ar"' } }));
    window.matchMedia = () => {
      throw new Error('no media queries');
    };
    new Function(prePaint)();
    expect(snapshot()).toMatchObject({ lang: 'en', dir: 'ltr', 'data-theme': null, 'data-mode': null });
  });
});

type Listener = () => void;

// A system whose settings the test can change while the page runs.
function liveSystem(initiallyDark: boolean) {
  const state = { dark: initiallyDark };
  const listeners = new Map<string, Set<Listener>>();
  let subscribed = 0;
  const matchMedia = (media: string) => ({
    media,
    get matches() {
      return media === dark && state.dark;
    },
    addEventListener: (_type: string, fn: Listener) => {
      subscribed += 1;
      const set = listeners.get(media) ?? new Set<Listener>();
      set.add(fn);
      listeners.set(media, set);
    },
    removeEventListener: (_type: string, fn: Listener) => {
      listeners.get(media)?.delete(fn);
    },
  });
  return {
    matchMedia: matchMedia as unknown as typeof window.matchMedia,
    setDark(value: boolean) {
      state.dark = value;
      for (const fn of listeners.get(dark) ?? []) fn();
    },
    subscribed: () => subscribed,
    active: () => [...listeners.values()].reduce((n, s) => n + s.size, 0),
  };
}

describe('applyRootAttrs', () => {
  const prefs = prefsOf(scene());
  const env = envOf(scene());

  it('follows the system into dark mode without a preference write', () => {
    enter(scene());
    const system = liveSystem(false);
    window.matchMedia = system.matchMedia;
    applyRootAttrs(prefs, { ...env, os: { colorScheme: 'light' } });
    expect(document.documentElement.getAttribute('data-mode')).toBe('light');
    system.setDark(true);
    expect(document.documentElement.getAttribute('data-mode')).toBe('dark');
    expect(localStorage.length).toBe(0);
  });

  it('keeps one subscription per document however often it is called', () => {
    enter(scene());
    const system = liveSystem(false);
    window.matchMedia = system.matchMedia;
    for (let i = 0; i < 5; i += 1) applyRootAttrs(prefs, env);
    expect(system.subscribed()).toBe(rootMediaQueries.length);
    // A new matchMedia replaces the subscription instead of adding one.
    const next = liveSystem(false);
    window.matchMedia = next.matchMedia;
    applyRootAttrs(prefs, env);
    expect(system.active()).toBe(0);
    expect(next.active()).toBe(rootMediaQueries.length);
  });

  it('writes nothing when called again with the same input', () => {
    enter(scene());
    applyRootAttrs(prefs, env);
    const root = document.documentElement;
    const set = vi.spyOn(root, 'setAttribute');
    const remove = vi.spyOn(root, 'removeAttribute');
    applyRootAttrs(prefs, env);
    expect(set).not.toHaveBeenCalled();
    expect(remove).not.toHaveBeenCalled();
  });

  it('sets a given title and keeps the harness class off', () => {
    enter(scene());
    document.documentElement.classList.add('is-harness');
    applyRootAttrs(prefs, { ...env, title: 'Nivora – Inbox' });
    expect(document.title).toBe('Nivora – Inbox');
    expect(document.documentElement.classList.contains('is-harness')).toBe(false);
  });

  it('reads light and no reductions on a document without matchMedia', () => {
    enter(scene());
    Reflect.deleteProperty(window, 'matchMedia');
    expect(applyRootAttrs(prefs, env)).toMatchObject({ 'data-mode': 'light', 'data-reduce-motion': null, 'data-transparency': null });
  });
});
