import { describe, expect, it } from 'vitest';
import { expandGenderedMessages } from './active-voice';
import { createI18nBuilder, languageFromLocales, regionOf } from './locale-prefs';
import type { Catalogue } from './types';

const catalogue: Catalogue = {
  'act.s.done.self': ['You marked {task} done', 'عُلّمت {task} كمنجزة'],
  'act.s.done.m': ['{who} marked {task} done', 'علّم {who} {task} كمنجزة'],
  'act.active.done.self': ['You marked {task} done', 'أنهيت {task}'],
  'act.s.timerPauseIdle.self': ['Paused', 'أوقف مؤقتًا'],
  'act.s.timerPauseIdle.f': ['She paused', 'أُوقف مؤقتًا'],
  'act.active.timerPauseIdle.any': ['Paused while idle', 'توقّف المؤقت أثناء الخمول'],
  'act.active.gone.self': ['Not a twin', 'ليس له نظير'],
};

describe('active-voice twins', () => {
  const expanded = expandGenderedMessages(catalogue);

  it('replaces only the named variant', () => {
    expect(expanded['act.s.done.self']?.[1]).toBe('أنهيت {task}');
    expect(expanded['act.s.done.m']?.[1]).toBe('علّم {who} {task} كمنجزة');
  });

  it('replaces every existing variant for any, and creates none', () => {
    expect(expanded['act.s.timerPauseIdle.self']?.[0]).toBe('Paused while idle');
    expect(expanded['act.s.timerPauseIdle.f']?.[0]).toBe('Paused while idle');
    expect(Object.hasOwn(expanded, 'act.s.timerPauseIdle.m')).toBe(false);
    expect(Object.hasOwn(expanded, 'act.s.gone.self')).toBe(false);
  });

  it('leaves the catalogue it was given alone', () => {
    expect(catalogue['act.s.done.self']?.[1]).toBe('عُلّمت {task} كمنجزة');
  });
});

describe('OS locales', () => {
  // Encodings, scripts and extension subtags sit between language and region.
  it.each([
    ['POSIX form with an encoding', ['ar_EG.UTF-8'], undefined, 'EG'],
    ['a script before the region', ['zh-Hant-TW'], undefined, 'TW'],
    ['a language alone', ['en'], undefined, undefined],
    ['the first locale with a region wins', ['fr', 'de-AT', 'en-US'], undefined, 'AT'],
    ['a modifier after an at sign', ['sr_RS@latin'], undefined, 'RS'],
    ['the fallback when none has one', ['en'], 'gb', 'GB'],
    ['auto is no fallback', [], 'auto', undefined],
  ])('finds the region: %s', (_label, locales, fallback, region) => {
    expect(regionOf(locales, fallback)).toBe(region);
  });

  it.each([
    [['', ' ar_SA'], 'ar'],
    [['en-US', 'ar'], 'en'],
    [[], 'en'],
  ] as const)('takes the language of %j', (locales, lang) => {
    expect(languageFromLocales(locales)).toBe(lang);
  });
});

describe('language object from preferences', () => {
  const build = createI18nBuilder({
    clock: { now: () => new Date(2026, 2, 10, 12) },
    osLocales: ['ar_EG.UTF-8'],
    messages: catalogue,
    report: () => undefined,
  });

  it('uses the OS region, the week start and the active-voice texts', () => {
    const i18n = build({ language: 'ar', digits: 'arab', weekStart: 'mon', dateFormat: 'ymd' });
    expect(i18n.tt('act.s.done.self', { task: 'x' })).toBe('أنهيت x');
    expect(i18n.fmt.weekStart()).toBe(1);
    expect(i18n.fmt.date('2026-03-05', 'numeric')).toBe('٢٠٢٦-٠٣-٠٥');
  });

  it('lets the region decide the week when the preference is auto', () => {
    expect(build({ language: 'en', digits: 'latn', weekStart: 'auto', dateFormat: 'auto' }).fmt.weekStart()).toBe(6);
  });
});
