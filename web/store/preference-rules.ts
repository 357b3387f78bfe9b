// The rule of every preference: how a stored or given value is checked and
// normalised, and its default.
import { K, K_META } from '../core/k';
import { languageFromLocales } from '../i18n/locale-prefs';

export type Checked = { readonly ok: true; readonly value: unknown } | { readonly ok: false };
export type PreferenceRule = { readonly check: (value: unknown) => Checked; readonly fallback: unknown };

export type ThemeInput = {
  readonly id: string;
  readonly accents: readonly string[];
  readonly default?: boolean;
  readonly darkOnly?: boolean;
};

export type RulesInput = {
  readonly themes: readonly ThemeInput[];
  readonly osLocales: readonly string[];
  readonly autostartDefault?: boolean;
};

export const preferenceKeys = [
  'theme', 'mode', 'accentByTheme', 'density', 'reduceMotion', 'reduceTransparency',
  'language', 'digits', 'weekStart', 'dateFormat',
  'dueReminders', 'notifyFocus', 'notifyIdle', 'allDayReminderTime', 'closeToTray', 'autostart',
  'focusLen', 'idlePause', 'idleAfter', 'singleKey', 'hotkey', 'aiProvider', 'aiConsentAt',
  'autoLock', 'notifPausedUntil', 'doneExpanded', 'onb.nextSteps', 'onb.nextStepsHidden',
  'tour.progress', 'tour.dailyTips', 'tour.dailyTip',
] as const;
export type PreferenceKey = (typeof preferenceKeys)[number];
export type Prefs = Readonly<Record<PreferenceKey, unknown>>;

const NOT_RESETTABLE: readonly PreferenceKey[] = [
  'notifPausedUntil', 'doneExpanded', 'onb.nextSteps', 'onb.nextStepsHidden', 'tour.progress', 'tour.dailyTip',
];
export const resettablePreferenceKeys: readonly PreferenceKey[] = preferenceKeys.filter((k) => !NOT_RESETTABLE.includes(k));

export function isPreferenceKey(key: string): key is PreferenceKey {
  return (preferenceKeys as readonly string[]).includes(key);
}

export const prefStorageKey = (key: PreferenceKey): string => `nivora.pref.${key}`;

const ok = (value: unknown): Checked => ({ ok: true, value });
const bad: Checked = { ok: false };
const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

const oneOf = (options: readonly unknown[], fallback: unknown): PreferenceRule => ({
  check: (v) => (options.includes(v) ? ok(v) : bad),
  fallback,
});
const flag = (fallback: boolean): PreferenceRule => ({ check: (v) => (typeof v === 'boolean' ? ok(v) : bad), fallback });
const matching = (pattern: RegExp, fallback: unknown, orNull = false): PreferenceRule => ({
  check: (v) => ((orNull && v === null) || (typeof v === 'string' && pattern.test(v)) ? ok(v) : bad),
  fallback,
});

const UTC_INSTANT = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d{1,9})?)?Z$/;
/** An ISO-8601 UTC instant as preferences store one ("…Z"). */
export const isUtcInstantText = (v: unknown): v is string =>
  typeof v === 'string' && UTC_INSTANT.test(v) && !Number.isNaN(Date.parse(v));
const utcInstant = (fallback: null): PreferenceRule => ({
  check: (v) => (v === null || isUtcInstantText(v) ? ok(v) : bad),
  fallback,
});

function numberRow(row: 'focusDefaultMin' | 'idleDefaultMin'): PreferenceRule {
  const meta = K_META[row];
  if (typeof meta.value !== 'number') throw new Error(`preferences: K.${row} is not a number`);
  if (!meta.range) throw new Error(`preferences: K.${row} has no range (PD-1515)`);
  const { min, max } = meta.range;
  return { check: (v) => (Number.isInteger(v) && (v as number) >= min && (v as number) <= max ? ok(v) : bad), fallback: meta.value };
}

function textRow(row: 'allDayReminderTime' | 'captureHotkeyDefault' | 'closeToTrayDefault'): string {
  const value: unknown = K[row];
  if (typeof value !== 'string') throw new Error(`preferences: K.${row} is not a string`);
  return value;
}

function accentsRule(themes: readonly ThemeInput[]): PreferenceRule {
  const accents = new Map(themes.map((t) => [t.id, t.accents]));
  return {
    check: (v) => {
      if (!isObject(v)) return bad;
      // Entries of unknown themes or accents are dropped, not refused.
      return ok(Object.fromEntries(Object.entries(v).filter(([theme, accent]) =>
        typeof accent === 'string' && (accents.get(theme) ?? []).includes(accent))));
    },
    fallback: {},
  };
}

const booleanMap: PreferenceRule = {
  check: (v) => (isObject(v) ? ok(Object.fromEntries(Object.entries(v).filter(([, b]) => typeof b === 'boolean'))) : bad),
  fallback: {},
};

const NEXT_STEPS = ['task', 'list', 'project', 'import', 'tour'] as const;
const nextSteps: PreferenceRule = {
  check: (v) => (isObject(v) ? ok(Object.fromEntries(NEXT_STEPS.map((k) => [k, v[k] === true]))) : bad),
  fallback: Object.fromEntries(NEXT_STEPS.map((k) => [k, false])),
};

const tourProgress: PreferenceRule = {
  check: (v) => (isObject(v) && Object.values(v).every((n) => Number.isInteger(n) && (n as number) >= 0 && (n as number) <= 10) ? ok({ ...v }) : bad),
  fallback: {},
};

const dailyTip: PreferenceRule = {
  check: (v) => {
    if (v === null) return ok(null);
    if (!isObject(v) || typeof v.day !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(v.day)) return bad;
    if (!Number.isInteger(v.n) || (v.n as number) < 0 || typeof v.hidden !== 'boolean') return bad;
    return ok({ day: v.day, n: v.n, hidden: v.hidden });
  },
  fallback: null,
};

/** One rule per preference key; a broken constants table stops construction. */
export function preferenceRules(input: RulesInput): Readonly<Record<PreferenceKey, PreferenceRule>> {
  if (input.themes.length === 0) throw new Error('preferences: the theme catalogue is empty');
  const defaultTheme = (input.themes.find((t) => t.default) ?? input.themes[0])?.id;
  const hotkey = textRow('captureHotkeyDefault');
  return Object.freeze({
    theme: oneOf(input.themes.map((t) => t.id), defaultTheme),
    mode: oneOf(['light', 'dark', 'system'], 'system'),
    accentByTheme: accentsRule(input.themes),
    density: oneOf(['comfortable', 'compact'], 'comfortable'),
    reduceMotion: flag(false),
    reduceTransparency: flag(false),
    language: oneOf(['en', 'ar'], languageFromLocales(input.osLocales)),
    digits: oneOf(['latn', 'arab'], 'latn'),
    weekStart: oneOf(['auto', 'sat', 'sun', 'mon'], 'auto'),
    dateFormat: oneOf(['auto', 'dmy', 'mdy', 'ymd', 'text'], 'auto'),
    dueReminders: flag(true),
    notifyFocus: flag(true),
    notifyIdle: flag(true),
    allDayReminderTime: matching(/^([01]\d|2[0-3]):[0-5]\d$/, textRow('allDayReminderTime')),
    closeToTray: oneOf(['tray', 'quit'], textRow('closeToTrayDefault') === 'quit' ? 'quit' : 'tray'),
    autostart: flag(input.autostartDefault ?? K.autostartDefault),
    focusLen: numberRow('focusDefaultMin'),
    idlePause: flag(true),
    idleAfter: numberRow('idleDefaultMin'),
    singleKey: flag(true),
    hotkey: matching(/^((Ctrl|Alt|Shift|Meta|Mod)\+){1,4}[A-Za-z0-9]+$/, hotkey),
    aiProvider: oneOf(['off', 'demo', 'local', 'cloud'], 'off'),
    aiConsentAt: utcInstant(null),
    autoLock: oneOf(K.autoLockOptions, K.autoLockDefaultMin),
    notifPausedUntil: utcInstant(null),
    doneExpanded: booleanMap,
    'onb.nextSteps': nextSteps,
    'onb.nextStepsHidden': flag(false),
    'tour.progress': tourProgress,
    'tour.dailyTips': flag(true),
    'tour.dailyTip': dailyTip,
  });
}
