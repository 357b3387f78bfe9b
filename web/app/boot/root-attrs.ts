// The attributes on a window's root element that select its design tokens and
// text direction. The inline pre-paint script of index.html applies the same
// rules before the first paint; this module keeps them current afterwards.
import { defaultThemeId, themeById } from '../../../assets/theme/catalogue';

export type RootPrefs = {
  readonly theme: string;
  readonly mode: string;
  readonly accentByTheme: Readonly<Record<string, string>>;
  readonly density: string;
  readonly reduceMotion: boolean;
  readonly reduceTransparency: boolean;
  /** Anything but "en" or "ar" means no choice: the system locale decides. */
  readonly language: string | null;
};

export type OsPrefs = {
  readonly colorScheme: 'light' | 'dark';
  readonly reducedMotion: boolean;
  readonly reducedTransparency: boolean;
  readonly layoutDir: 'rtl' | 'ltr' | null;
};

export type RootEnv = {
  readonly channel: 'desktop-main' | 'desktop-secondary';
  readonly safeMode: boolean;
  /** A missing member is read from its media query (layoutDir from the host's global). */
  readonly os: Partial<OsPrefs>;
  readonly viewportWidth: number;
  readonly title: string | null;
};

/** The applied values in writing order; null means the attribute is absent. */
export type RootAttrs = {
  readonly lang: 'en' | 'ar';
  readonly dir: 'ltr' | 'rtl';
  readonly 'data-theme': string;
  readonly 'data-mode': 'light' | 'dark';
  readonly 'data-accent': string | null;
  readonly 'data-density': 'comfortable' | 'compact';
  readonly 'data-platform': 'desktop';
  readonly 'data-transparency': 'reduce' | null;
  readonly 'data-reduce-motion': 'reduce' | null;
  readonly 'data-os-dir': 'ltr' | 'rtl' | null;
};

export const rootMediaQueries = [
  '(prefers-color-scheme: dark)',
  '(prefers-reduced-motion: reduce)',
  '(prefers-reduced-transparency: reduce)',
] as const;

type HostGlobals = Window & {
  readonly __NIVORA_DESKTOP__?: { readonly locale?: unknown };
  readonly __NIVORA_OS_DIR__?: unknown;
};

// Matches "ar", "ar-SA", "AR" and POSIX forms such as "ar_EG.UTF-8", not "arn".
const arabicLocale = /^ar(?:[-_.@]|$)/i;

/**
 * The locale the first paint takes its language from when none is stored: the
 * system locale the host passes in the desktop descriptor, else the web view's.
 */
export function systemLocale(win: Window | null): string {
  const desktop = (win as HostGlobals | null)?.__NIVORA_DESKTOP__;
  if (typeof desktop?.locale === 'string' && desktop.locale.trim() !== '') return desktop.locale.trim();
  return win?.navigator.language ?? '';
}

export const languageOfLocale = (locale: string): 'en' | 'ar' => (arabicLocale.test(locale.trim()) ? 'ar' : 'en');

function readOs(win: Window | null, given: Partial<OsPrefs>): OsPrefs {
  const matches = (query: string) => (typeof win?.matchMedia === 'function' ? win.matchMedia(query).matches : false);
  const hostDir = (win as HostGlobals | null)?.__NIVORA_OS_DIR__;
  return {
    colorScheme: given.colorScheme ?? (matches(rootMediaQueries[0]) ? 'dark' : 'light'),
    reducedMotion: given.reducedMotion ?? matches(rootMediaQueries[1]),
    reducedTransparency: given.reducedTransparency ?? matches(rootMediaQueries[2]),
    layoutDir: given.layoutDir !== undefined ? given.layoutDir : hostDir === 'rtl' || hostDir === 'ltr' ? hostDir : null,
  };
}

/** The root attributes for these preferences, this window and the system as read. */
export function rootAttrsOf(prefs: RootPrefs, env: RootEnv, os: OsPrefs, locale: string): RootAttrs {
  const safe = env.safeMode;
  const theme = (!safe && themeById.get(prefs.theme)) || themeById.get(defaultThemeId);
  if (!theme) throw new Error('the theme catalogue has no default theme');
  const lang = prefs.language === 'en' || prefs.language === 'ar' ? prefs.language : languageOfLocale(locale);
  const storedMode = safe ? 'system' : prefs.mode;
  const mode = theme.darkOnly ? 'dark' : storedMode === 'light' || storedMode === 'dark' ? storedMode : os.colorScheme;
  const wanted = safe || !Object.hasOwn(prefs.accentByTheme, theme.id) ? undefined : prefs.accentByTheme[theme.id];
  const accent = theme.accents.length === 0 ? null : theme.accents.find((a) => a === wanted) ?? theme.accents[0] ?? null;
  const main = env.channel === 'desktop-main';
  return {
    lang,
    dir: lang === 'ar' ? 'rtl' : 'ltr',
    'data-theme': theme.id,
    'data-mode': mode,
    'data-accent': accent,
    'data-density': !safe && prefs.density === 'compact' ? 'compact' : 'comfortable',
    'data-platform': 'desktop',
    'data-transparency': prefs.reduceTransparency === true || os.reducedTransparency ? 'reduce' : null,
    'data-reduce-motion': prefs.reduceMotion === true || os.reducedMotion ? 'reduce' : null,
    'data-os-dir': main ? (os.layoutDir ?? 'ltr') : null,
  };
}

function write(doc: Document, attrs: RootAttrs, title: string | null): void {
  const root = doc.documentElement;
  for (const [name, value] of Object.entries(attrs) as Array<[string, string | null]>) {
    // Touch only what changed: an unchanged write still costs a style recalculation.
    if (value === null) {
      if (root.hasAttribute(name)) root.removeAttribute(name);
    } else if (root.getAttribute(name) !== value) {
      root.setAttribute(name, value);
    }
  }
  if (root.classList.contains('is-harness')) root.classList.remove('is-harness');
  if (title !== null && doc.title !== title) doc.title = title;
}

type Subscription = {
  readonly matchMedia: Window['matchMedia'];
  prefs: RootPrefs;
  env: RootEnv;
  readonly dispose: () => void;
};

const subscriptions = new WeakMap<Document, Subscription>();

function follow(doc: Document, prefs: RootPrefs, env: RootEnv): void {
  const win = doc.defaultView;
  const current = subscriptions.get(doc);
  const matchMedia = win && typeof win.matchMedia === 'function' ? win.matchMedia : null;
  if (current && current.matchMedia === matchMedia) {
    current.prefs = prefs;
    current.env = env;
    return;
  }
  current?.dispose();
  subscriptions.delete(doc);
  if (!win || !matchMedia) return;
  const lists = rootMediaQueries.map((q) => matchMedia.call(win, q));
  const onChange = () => {
    const sub = subscriptions.get(doc);
    if (!sub) return;
    if (!doc.defaultView) {
      sub.dispose();
      subscriptions.delete(doc);
      return;
    }
    // The system changed under us: its media queries now outrank the values
    // the caller passed, which describe the system as it was.
    const os = { layoutDir: sub.env.os.layoutDir };
    apply(doc, sub.prefs, { ...sub.env, os });
  };
  for (const list of lists) list.addEventListener('change', onChange);
  subscriptions.set(doc, {
    matchMedia,
    prefs,
    env,
    dispose: () => {
      for (const list of lists) list.removeEventListener('change', onChange);
    },
  });
}

function apply(doc: Document, prefs: RootPrefs, env: RootEnv): RootAttrs {
  const win = doc.defaultView;
  const attrs = rootAttrsOf(prefs, env, readOs(win, env.os), systemLocale(win));
  write(doc, attrs, env.title);
  return attrs;
}

/**
 * Applies the appearance to a document's root and follows the system's colour
 * scheme, motion and transparency settings until called again.
 */
export function applyRootAttrs(prefs: RootPrefs, env: RootEnv, doc: Document = document): RootAttrs {
  const attrs = apply(doc, prefs, env);
  follow(doc, prefs, env);
  return attrs;
}
