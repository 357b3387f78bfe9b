import { describe, expect, it, vi } from 'vitest';
import { createI18n, type I18nOptions } from './i18n';
import type { Catalogue, MessagePart } from './types';

// A small catalogue of the entries whose shapes the runtime must handle.
const fixture: Catalogue = {
  'tasks.n': [
    { one: '{n} task', other: '{n} tasks' },
    { zero: 'لا مهام', one: 'مهمة واحدة', two: 'مهمتان', few: '{n} مهام', many: '{n} مهمة', other: '{n} مهمة' },
  ],
  'bulk.selectedN': [
    { zero: 'No tasks selected', one: '{n} selected', other: '{n} selected' },
    { zero: 'لم تُحدَّد مهام', one: 'مهمة واحدة محدّدة', two: 'مهمتان محدّدتان', few: '{n} مهام محدّدة', many: '{n} مهمة محدّدة', other: '{n} مهمة محدّدة' },
  ],
  'weeks.n': [
    { one: '{n} week', other: '{n} weeks' },
    { one: 'أسبوع واحد', two: 'أسبوعان', few: '{n} أسابيع', many: '{n} أسبوعًا', other: '{n} أسبوع' },
  ],
  pts: [
    { one: '{n} pt', other: '{n} pts' },
    { zero: '{n} نقطة', one: 'نقطة واحدة', two: 'نقطتان', few: '{n} نقاط', many: '{n} نقطة', other: '{n} نقطة' },
  ],
  'only.en': ['English only'],
  'empty.ar': ['Shown in English', ''],
  'smart.logic': ['Meets <strong>any</strong> choice', 'يحقق <strong>أيًّا</strong> من الخيارات'],
  'list.owned': ['“{title}” belongs to {who}', '«{title}» تخص {who}'],
  'lock.pinHint': ['{pinMin} to {pinMax} digits', 'من {pinMin} إلى {pinMax} أرقام'],
  'range.to': ['{a} to {b}', '{a} إلى {b}'],
  'unit.h': ['h', 'س'],
  'unit.min': ['min', 'د'],
  'date.today': ['Today', 'اليوم'],
  'date.tomorrow': ['Tomorrow', 'غدًا'],
  'date.yesterday': ['Yesterday', 'أمس'],
  'time.justNow': ['Just now', 'قبل لحظات'],
  'act.s.done.self': ['You marked {task} done', 'عُلّمت {task} كمنجزة'],
  'act.s.done.m': ['{who} marked {task} done', 'علّم {who} {task} كمنجزة'],
  'act.s.done.f': ['{who} marked {task} done', 'علّمت {who} {task} كمنجزة'],
  'act.s.moved.m': ['{who} moved {task}', 'نقل {who} {task}'],
};

// Wednesday 10 March 2026, noon in the test zone.
const NOW = new Date(2026, 2, 10, 12, 0);

function make(overrides: Partial<I18nOptions> = {}) {
  return createI18n({ lang: 'en', clock: { now: () => NOW }, messages: fixture, report: () => undefined, ...overrides });
}
const en = make();
const ar = make({ lang: 'ar' });
const arab = make({ lang: 'ar', digits: 'arab' });

describe('plural choice', () => {
  // The Arabic categories have boundaries at 0, 1, 2, 3-10, 11-99 and 100.
  it.each([
    ['en zero without a zero form', en, 'tasks.n', 0, '0 tasks'],
    ['en one', en, 'tasks.n', 1, '1 task'],
    ['en zero form when the entry has one', en, 'bulk.selectedN', 0, 'No tasks selected'],
    ['ar zero', ar, 'tasks.n', 0, 'لا مهام'],
    ['ar one', ar, 'tasks.n', 1, 'مهمة واحدة'],
    ['ar two', ar, 'tasks.n', 2, 'مهمتان'],
    ['ar few', ar, 'tasks.n', 3, '3 مهام'],
    ['ar many', ar, 'tasks.n', 11, '11 مهمة'],
    ['ar other', ar, 'tasks.n', 100, '100 مهمة'],
    ['ar few again after a hundred', ar, 'tasks.n', 103, '103 مهام'],
    ['ar zero falls back to other without a zero form', ar, 'weeks.n', 0, '0 أسبوع'],
    ['ar selected zero', ar, 'bulk.selectedN', 0, 'لم تُحدَّد مهام'],
    ['pts one in English', en, 'pts', 1, '1 pt'],
    ['pts one in Arabic', ar, 'pts', 1, 'نقطة واحدة'],
    ['Arabic-Indic digits', arab, 'tasks.n', 12, '١٢ مهمة'],
  ])('%s', (_label, i18n, key, n, text) => {
    expect(i18n.tt(key, { n })).toBe(text);
  });

  it('counts by count when n is absent and ignores an n given as text', () => {
    expect(en.tt('tasks.n', { count: 3 })).toBe('{n} tasks');
    expect(ar.tt('tasks.n', { n: '5' })).toBe('لا مهام');
  });
});

describe('look-up', () => {
  it('shows a missing key in white brackets and reports it once', () => {
    const report = vi.fn();
    const i18n = make({ report });
    expect(i18n.t('no.such')).toEqual(['⟦no.such⟧']);
    i18n.tt('no.such');
    expect(report).toHaveBeenCalledTimes(1);
    expect(report).toHaveBeenCalledWith('[i18n] missing key', 'no.such');
  });

  it('falls back to English when the Arabic text is absent, but keeps an empty one', () => {
    expect(ar.tt('only.en')).toBe('English only');
    expect(ar.t('empty.ar')).toEqual([]);
  });

  it('refuses an unknown language', () => {
    expect(() => make({ lang: 'fr' })).toThrow(new RangeError('Unsupported language: fr'));
  });
});

describe('markup and parameters', () => {
  const strong = (...children: MessagePart[]) => ({ tag: 'strong', attrs: {}, children });
  const withText = (text: string) => make({ messages: { m: [text, text] } });

  // Malformed markup never fails: whatever is not a well-formed allowed tag stays text.
  it.each([
    ['a closed strong tag', '<strong>x</strong>', [strong('x')]],
    ['a tag never closed', 'a <strong>b', ['a <strong>b']],
    ['a tag not on the allow list', '<em>x</em>', ['<em>x</em>']],
    ['a close that matches nothing', 'a</strong>b', ['a</strong>b']],
    ['a close of the wrong element', '<strong>a</em>b</strong>', [strong('a</em>b')]],
    ['an unclosed tag inside a closed one', '<strong>a<strong>b</strong>', ['<strong>a', strong('b')]],
  ])('parses %s', (_label, text, parts) => {
    expect(withText(text).t('m')).toEqual(parts);
  });

  it('keeps markup in a parameter as literal text and escapes it in HTML', () => {
    const parts = en.t('list.owned', { title: en.U('<strong>x</strong><img src=x onerror=alert(1)>'), who: '<b>Eve</b>' });
    expect(parts.some((p) => typeof p === 'object' && 'tag' in p)).toBe(false);
    const html = en.msgToHtml(parts);
    expect(html).toBe(
      '“<bdi class="u" dir="auto">&lt;strong&gt;x&lt;/strong&gt;&lt;img src=x onerror=alert(1)&gt;</bdi>” belongs to &lt;b&gt;Eve&lt;/b&gt;',
    );
  });

  it('renders only allowed elements, with only class, dir and lang', () => {
    const parts = en.t('list.owned', {
      title: en.el('script', {}, 'alert(1)'),
      who: en.el('strong', { onclick: 'x', lang: 'ar', class: 'a"b' }, en.ltr('a@b.c', 'span')),
    });
    expect(en.msgToHtml(parts)).toBe('“alert(1)” belongs to <strong class="a&quot;b" lang="ar"><span class="ltr">a@b.c</span></strong>');
  });

  it('fills markup children and leaves unknown placeholders as they are', () => {
    const i18n = make({ messages: { m: ['<strong>{who}</strong> {nope} {gone}', ''] } });
    expect(i18n.t('m', { who: 'Ada', gone: null })).toEqual([strong('Ada'), ' {nope} ']);
  });

  it('fills the shared constants when the caller passes none, in the chosen digits', () => {
    expect(en.tt('lock.pinHint')).toBe('4 to 8 digits');
    expect(arab.tt('lock.pinHint')).toBe('من ٤ إلى ٨ أرقام');
  });

  it('isolates user text and left-to-right runs in plain text', () => {
    expect(ar.tt('list.owned', { title: ar.U('Groceries'), who: ar.ltr('a@b.c') })).toBe('«\u2068Groceries\u2069» تخص \u2066a@b.c\u2069');
    expect(ar.msgToText(ar.t('list.owned', { title: ar.U('G'), who: 'x' }), { isolate: false })).toBe('«G» تخص x');
  });

  it.each([
    ['marks only', ['\u2068', { u: '' }], true],
    ['blank text', [' '], true],
    ['an element', [{ tag: 'strong', attrs: {}, children: [] }], false],
    ['user text', [{ u: 'x' }], false],
  ] as const)('tells whether a message is empty: %s', (_label, parts, empty) => {
    expect(en.isEmptyMsg(parts)).toBe(empty);
  });
});

describe('variants', () => {
  it.each([
    ['self', 'act.s.done', { self: true }, 'act.s.done.self'],
    ['feminine', 'act.s.done', { gender: 'feminine' }, 'act.s.done.f'],
    ['masculine', 'act.s.done', { gender: 'masculine' }, 'act.s.done.m'],
    ['masculine without a .m entry', 'x.y', { gender: 'masculine' }, 'x.y'],
    ['no gender, no .named: the .m entry', 'act.s.moved', {}, 'act.s.moved.m'],
    ['no gender and no variants', 'x.y', {}, 'x.y'],
  ] as const)('picks %s', (_label, key, person, expected) => {
    expect(en.variantKey(key, person)).toBe(expected);
  });

  it('reports a missing named variant', () => {
    const report = vi.fn();
    make({ report }).variantKey('act.s.done', {});
    expect(report).toHaveBeenCalledWith('[i18n] missing variant', 'act.s.done.named');
  });
});

describe('input parsers', () => {
  it.each([
    ['hours and minutes', '1:30', 5400],
    ['fractional hours and minutes', '1.5h 20m', 6600],
    ['bare minutes', '45', 2700],
    ['long unit words', '2 hours 5 minutes', 7500],
    ['Arabic words and digits', '٢ ساعة ١٠ دقائق', 7800],
    ['Extended Arabic-Indic digits', '۳۰ د', 1800],
    ['minutes over 59 after a colon', '1:75', undefined],
    ['empty', '  ', undefined],
    ['a unit without a number', 'h', undefined],
    ['fractional minutes', '1.5m', undefined],
  ])('reads a duration: %s', (_label, text, seconds) => {
    expect(en.parse.duration(text)).toBe(seconds);
  });

  it.each([
    ['grouping commas', '1,234.5', 1234.5],
    ['Arabic separators', '١٬٢٣٤٫٥', 1234.5],
    ['a negative with no-break spaces', ' -1\u00a0000 ', -1000],
    ['letters', '12a', undefined],
    ['two points', '1.2.3', undefined],
  ])('reads a number: %s', (_label, text, value) => {
    expect(en.parse.number(text)).toBe(value);
  });
});

describe('formatters', () => {
  it('sizes at least one kilobyte and switches to megabytes at 1 MiB', () => {
    expect(en.fmt.size(500)).toBe('1 kB');
    expect(en.fmt.size(1_572_864)).toBe('1.5 MB');
  });

  it.each([
    ['dmy', '05/03/2026'],
    ['mdy', '03/05/2026'],
    ['ymd', '2026-03-05'],
  ] as const)('writes a numeric date as %s', (dateFormat, text) => {
    expect(make({ dateFormat }).fmt.date('2026-03-05', 'numeric')).toBe(text);
  });

  it('writes numeric dates in Arabic-Indic digits without grouping', () => {
    expect(make({ lang: 'ar', digits: 'arab', dateFormat: 'ymd' }).fmt.date('2026-03-05', 'numeric')).toBe('٢٠٢٦-٠٣-٠٥');
  });

  it.each(['2026-2-3', '2026-02-30', 'tomorrow'])('refuses the date text %s', (text) => {
    expect(() => en.fmt.date(text)).toThrow(new RangeError(`Invalid LocalDate: ${text}`));
  });

  it.each([
    ['today', '2026-03-10', 'Today'],
    ['tomorrow', '2026-03-11', 'Tomorrow'],
    ['yesterday', '2026-03-09', 'Yesterday'],
    ['within the week', '2026-03-13', 'Friday'],
    ['beyond the week', '2026-03-20', 'Mar 20'],
    ['another year', '2027-01-02', 'Jan 2, 2027'],
  ])('names a relative day: %s', (_label, date, text) => {
    expect(en.fmt.rel(date)).toBe(text);
  });

  it.each([
    ['under a minute', 30_000, 'Just now'],
    ['minutes', 5 * 60_000, '5 minutes ago'],
    ['hours', 3 * 3_600_000, '3 hours ago'],
    ['days', 3 * 86_400_000, '3 days ago'],
    ['a week or more', 8 * 86_400_000, 'Mar 2'],
  ])('tells how long ago: %s', (_label, ago, text) => {
    expect(en.fmt.relTime(new Date(NOW.getTime() - ago))).toBe(text);
  });

  it.each([
    ['hours and minutes', en, 90, '1 h 30 min'],
    ['whole hours', en, 120, '2 h'],
    ['minutes only', en, 45, '45 min'],
    ['nothing', en, 0, '0 min'],
    ['Arabic units', arab, 150, '٢ س ٣٠ د'],
  ])('writes a duration: %s', (_label, i18n, minutes, text) => {
    expect(i18n.fmt.dur(minutes)).toBe(text);
  });

  it.each([
    [59, '00:59'],
    [3725, '1:02:05'],
  ])('writes a stopwatch for %i seconds', (seconds, text) => {
    expect(en.fmt.clock(seconds)).toBe(text);
  });

  // Regions differ in first day and weekend; an explicit week start wins.
  it.each([
    ['US', undefined, 0, [1, 2, 3, 4, 5]],
    ['SA', undefined, 0, [0, 1, 2, 3, 4]],
    ['EG', undefined, 6, [0, 1, 2, 3, 4]],
    ['GB', undefined, 1, [1, 2, 3, 4, 5]],
    ['GB', 6, 6, [1, 2, 3, 4, 5]],
  ])('knows the week of %s (start %s)', (region, weekStart, first, work) => {
    const info = make({ region, weekStart }).fmt.weekInfo();
    expect(info.first).toBe(first);
    expect(info.work).toEqual(work);
  });

  it('joins the work week with the range word', () => {
    expect(make({ region: 'US' }).fmt.workWeekRange()).toBe('Monday to Friday');
  });
});

describe('lists and key caps', () => {
  it('keeps user-text items as parts in a conjunction list', () => {
    expect(en.listAnd([en.U('A'), 'B', en.U('C')])).toEqual([{ u: 'A' }, ', ', 'B', ', and ', { u: 'C' }]);
  });

  it('takes the unit word of a count', () => {
    expect(arab.countUnit('tasks.n', 12)).toBe('مهمة');
  });

  it.each([
    ['mac modifiers', 'Mod+Shift+K', 'mac', [['⌘', '⇧', 'K']], 'Meta+Shift+K'],
    ['Mod elsewhere', 'Mod+K', 'linux', [['Ctrl', 'K']], 'Control+K'],
    ['a sequence', 'G then U', 'linux', [['G'], ['U']], undefined],
    ['arrows and escape', 'Alt+↑', 'linux', [['Alt', '↑']], 'Alt+ArrowUp'],
  ])('shows %s', (_label, combo, platform, caps, aria) => {
    expect(en.keycaps(combo, platform)).toEqual(caps);
    expect(en.ariaKeys(combo, platform)).toBe(aria);
  });
});
