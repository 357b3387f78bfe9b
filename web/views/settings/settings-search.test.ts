// The settings search over the real catalogue: normalising, matching and
// the index's shape.
import { describe, expect, it } from 'vitest';
import { messages } from '../../../assets/catalogue/messages';
import { sectionHeaderOf, settingsSearchIndex } from './settings-registry';
import { createSettingsSearch, firstMatch, matchCounts, normaliseSettingsText, resultDescription } from './settings-search';

const search = createSettingsSearch(messages);
const rowsOf = (text: string) => search(text)?.groups.flatMap((g) => g.rows.map((r) => `${r.section}#${r.row}`)) ?? null;

describe('normaliseSettingsText', () => {
  // The traps: British spelling, harakat and tatweel, placeholders, and
  // pattern characters that must stay plain text.
  it.each([
    ['lower case', 'Dark MODE', 'dark mode'],
    ['British spelling', 'Open-source Licences', 'open-source licenses'],
    ['Arabic marks', 'حُفِظَ', 'حفظ'],
    ['tatweel', 'الـلـغة', 'اللغة'],
    ['placeholders', 'Light: {light} · Dark: {dark}', 'light:  · dark: '],
    ['pattern characters', 'a.*(b)[c]?', 'a.*(b)[c]?'],
  ])('%s', (_label, text, expected) => {
    expect(normaliseSettingsText(text)).toBe(expected);
  });
});

describe('the settings search', () => {
  it.each([
    ['licence finds both about rows', 'licence', ['about#version', 'about#licences']],
    ['tray finds the two desktop rows', 'tray', ['desktop#closeToTray', 'desktop#autostart']],
    ['Arabic with marks matches as without', 'الأَسْبُوع', ['language#weekStart']],
    ['the section name matches its rows', 'Language and region', ['language#language', 'language#digits', 'language#weekStart', 'language#dateFormat']],
    ['regex characters are plain text', '.*', null],
    ['blank is no search', '   ', null],
  ])('%s', (_label, text, expected) => {
    const found = rowsOf(text);
    expect(found).toEqual(expected === null ? (text.trim() === '' ? null : []) : expected);
  });

  it('groups by section in first-appearance order and counts per section', () => {
    const result = search('sync');
    expect(result?.groups.map((g) => g.section)).toEqual(['data']);
    expect(matchCounts(search('tray')).get('desktop')).toBe(2);
  });

  it('marks the first match over the typed length and hides placeholders in descriptions', () => {
    expect(firstMatch('Open-source licenses', ' Licence ')).toEqual({ start: 12, end: 19 });
    expect(firstMatch('Theme', 'zz')).toBeNull();
    expect(resultDescription(messages, 'set.accent.desc', 'en')).toContain('…');
    expect(resultDescription(messages, 'set.accent.desc', 'en')).not.toContain('{');
  });

  it('has forty rows whose keys all exist in the catalogue', () => {
    expect(settingsSearchIndex).toHaveLength(40);
    const keys = settingsSearchIndex.flatMap((r) => [r.label, r.desc, r.keywords ?? r.label]);
    expect(keys.filter((k) => !Object.hasOwn(messages, k))).toEqual([]);
  });
});

describe('sectionHeaderOf', () => {
  it.each([
    ['appearance is wide', 'appearance', { kind: 'device' }, { title: 'set.nav.appearance', desc: { key: 'set.appearance.desc' }, wide: true }],
    ['about uses its own title', 'about', { kind: 'device' }, { title: 'about.title', desc: { key: 'about.pageDesc' } }],
    ['security describes the PIN', 'security', { kind: 'device' }, { title: 'set.nav.security', desc: { key: 'pin.intro' } }],
    ['account on this device', 'account', { kind: 'device' }, { title: 'set.nav.account', desc: { key: 'acct.x.pageDescOut' } }],
    ['account online', 'account', { kind: 'online' }, { title: 'set.nav.account', desc: { key: 'acct.x.pageDesc', params: { source: { key: 'source.online' } } } }],
    ['account on a server without accounts', 'account', { kind: 'server', name: 'Home', hasAccounts: false },
      { title: 'set.nav.account', desc: { key: 'acct.x.pageDescOpen', params: { source: { key: 'source.server', params: { name: 'Home' } } } } }],
  ] as const)('%s', (_label, section, source, expected) => {
    expect(sectionHeaderOf(section, source)).toEqual(expected);
  });

  it('names a description in the catalogue for every section', () => {
    const sections = ['appearance', 'language', 'notifications', 'focus', 'keyboard', 'desktop', 'ai', 'data', 'backup', 'security', 'about'] as const;
    expect(sections.map((s) => sectionHeaderOf(s, { kind: 'device' }).desc.key).filter((k) => !Object.hasOwn(messages, k))).toEqual([]);
  });
});
