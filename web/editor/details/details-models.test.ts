// The details card's pure rules: the limit meter, tag rows and picks, typed
// effort and estimates, and date changes with their undo and refusals.
import { describe, expect, it } from 'vitest';
import { parseDuration } from '../../core/duration';
import { normalizeTagName } from '../../core/tag-names';
import { number as parseNumber } from '../../i18n/parse';
import { editorRules } from '../../views/models/task-details';
import { dateChange, dueTimePatch, reminderTime } from './date-change';
import { effortWidth, parseEffort, parseEstimate } from './field-text';
import { limitView } from './limit-view';
import { nextTagActive, tagPick, tagRows } from './tag-rows';

describe('limitView', () => {
  const emoji = '😀';
  // Lengths are UTF-16 units: an emoji counts two, so 19,999 letters and one emoji is over 20,000.
  it.each([
    ['short text', 'hello', '', 'quiet', true, undefined],
    ['at 90 % of the maximum', 'a'.repeat(18_000), '', 'near', true, 'notes-count'],
    ['exactly the maximum', 'a'.repeat(20_000), '', 'near', true, 'notes-count'],
    ['an emoji pushing past the maximum', `${'a'.repeat(19_999)}${emoji}`, '', 'over', false, 'notes-count notes-msg'],
    ['a megabyte pasted', 'x'.repeat(1_000_000), 'short', 'over', false, 'notes-count notes-msg'],
    ['stored text over the limit, shortened', 'a'.repeat(24_000), 'a'.repeat(25_000), 'legacy', true, 'notes-count notes-msg'],
    ['stored text over the limit, lengthened', 'a'.repeat(25_001), 'a'.repeat(25_000), 'over', false, 'notes-count notes-msg'],
  ])('%s', (_label, text, stored, state, savable, describedBy) => {
    expect(limitView('notes', text, stored, 20_000)).toMatchObject({ state, savable, describedBy, countId: 'notes-count', msgId: 'notes-msg' });
  });
});

describe('tagRows', () => {
  const tags = [
    { id: 'tg_home', name: 'Home' },
    { id: 'tg_homework', name: 'homework' },
    { id: 'tg_athome', name: 'at home' },
    { id: 'tg_work', name: 'work' },
    { id: 'tg_arabic', name: 'عمل' },
  ];
  const rowsFor = (query: string, own = [{ id: 'tg_work', name: 'work' }]) => tagRows(query, tags, own, normalizeTagName);

  it('lists every tag by name for an empty query, marking the task’s own', () => {
    const { rows, create } = rowsFor('   ');
    expect(rows.map((r) => r.name)).toEqual(['Home', 'at home', 'homework', 'work', 'عمل']);
    expect(rows.find((r) => r.id === 'tg_work')?.selected).toBe(true);
    expect(create).toBeNull();
  });

  it('orders exact, then prefix, then inner matches, then the task’s other tags', () => {
    expect(rowsFor('home').rows.map((r) => r.id)).toEqual(['tg_home', 'tg_homework', 'tg_athome', 'tg_work']);
  });

  // Names that differ only by case, width (NFKC), spacing or Arabic tatweel are the same tag: no create entry.
  it.each([
    ['another case', 'HOME', 'tg_home'],
    ['extra spaces', '  home ', 'tg_home'],
    ['full-width letters', 'ｈｏｍｅ', 'tg_home'],
    ['inner spaces collapsed', 'at    home', 'tg_athome'],
    ['a tatweel inside Arabic', 'عـمـل', 'tg_arabic'],
  ])('finds the exact tag through %s', (_label, query, id) => {
    const { rows, create } = rowsFor(query);
    expect(rows[0]?.id).toBe(id);
    expect(create).toBeNull();
  });

  it('offers to create the trimmed text when nothing matches exactly', () => {
    const { rows, create } = rowsFor('  hom ');
    expect(create).toBe('hom');
    expect(rows.map((r) => r.id)).toEqual(['tg_home', 'tg_homework', 'tg_athome', 'tg_work']);
  });

  it('picks: a selected row removes, another adds, past the rows creates', () => {
    const rows = rowsFor('wor');
    expect(rows.rows.map((r) => r.id)).toEqual(['tg_work', 'tg_homework']);
    expect(tagPick(rows, 0, ['tg_work'])).toEqual({ tagIds: [], create: null, name: 'work', added: false });
    expect(tagPick(rows, 1, ['tg_work'])).toEqual({ tagIds: ['tg_work', 'tg_homework'], create: null, name: 'homework', added: true });
    expect(tagPick(rows, 2, ['tg_work'])).toEqual({ tagIds: ['tg_work'], create: 'wor', name: 'wor', added: true });
    // "work" matches exactly: no create entry past its two rows.
    expect(tagPick(rowsFor('work'), 2, ['tg_work'])).toBeNull();
  });

  it.each([
    ['down from closed', -1, false, 'down', 0],
    ['up from closed', -1, false, 'up', 4],
    ['down with nothing highlighted', -1, true, 'down', 0],
    ['up with nothing highlighted', -1, true, 'up', 0],
    ['down at the last row stays', 4, true, 'down', 4],
    ['up at the first row stays', 0, true, 'up', 0],
    ['end', 1, true, 'end', 4],
  ] as const)('moves the highlight: %s', (_label, active, open, key, next) => {
    expect(nextTagActive(active, 5, open, key)).toBe(next);
  });
});

describe('typed effort and estimate', () => {
  it.each([
    ['3', 3], [' 0 ', 0], ['١٢', 12], ['۷', 7], ['1,000', 1000],
    ['2.5', null], ['-1', null], ['', null], ['1e3', null], ['abc', null],
  ])('effort %j commits %j', (text, value) => {
    expect(parseEffort(text, parseNumber)).toBe(value);
  });

  it.each([
    ['90', { ok: true, seconds: 5400 }],
    ['1:30', { ok: true, seconds: 5400 }],
    ['٩٠', { ok: true, seconds: 5400 }],
    ['   ', { ok: true, seconds: null }],
    ['999h', { ok: true, seconds: 999 * 3600 }],
    ['1e3', { ok: false }],
    ['999:99', { ok: false }],
    ['1000h', { ok: false }],
    ['soon', { ok: false }],
  ])('estimate %j commits %j', (text, commit) => {
    expect(parseEstimate(text, parseDuration)).toEqual(commit);
  });

  it('widens the effort field past four characters', () => {
    expect([effortWidth('12'), effortWidth('1234'), effortWidth('123456')]).toEqual([140, 140, 158]);
  });
});

describe('date changes', () => {
  const repeating = {
    dueDate: '2026-03-10', dueTime: '09:00', reminderOffsetMin: 15, startDate: '2026-03-01',
    recurrence: { freq: 'weekly' as const, interval: 1, byWeekday: [2], anchor: '2026-03-10' },
  };

  it('clears date, time, reminder and repeat in one write with undo', () => {
    expect(dateChange(repeating, 'due', null, editorRules)).toEqual({
      kind: 'write',
      patch: { dueDate: null, dueTime: null, reminderOffsetMin: null, recurrence: null },
      inverse: { dueDate: '2026-03-10', dueTime: '09:00', reminderOffsetMin: 15, recurrence: repeating.recurrence },
    });
  });

  it.each([
    ['a later due date re-anchors the repeat', 'due', '2026-03-17', { kind: 'write', patch: { dueDate: '2026-03-17', recurrence: { ...repeating.recurrence, anchor: '2026-03-17' } }, inverse: null }],
    ['a due date before the start is refused', 'due', '2026-02-20', { kind: 'refused' }],
    ['a start after the due date is refused', 'start', '2026-03-11', { kind: 'refused' }],
    ['a valid start is written without undo', 'start', '2026-03-05', { kind: 'write', patch: { startDate: '2026-03-05' }, inverse: null }],
    ['clearing the start offers undo', 'start', null, { kind: 'write', patch: { startDate: null }, inverse: { startDate: '2026-03-01' } }],
  ] as const)('%s', (_label, field, value, change) => {
    expect(dateChange(repeating, field, value, editorRules)).toEqual(change);
  });

  it('drops a reminder left without a time when the date moves', () => {
    const change = dateChange({ dueDate: '2026-03-10', dueTime: null, reminderOffsetMin: 5 }, 'due', '2026-03-12', editorRules);
    expect(change).toEqual({ kind: 'write', patch: { dueDate: '2026-03-12', reminderOffsetMin: null }, inverse: null });
  });

  it.each([
    ['a first time brings the default reminder', { dueDate: '2026-03-10' }, '14:30', { dueTime: '14:30', reminderOffsetMin: 5 }],
    ['a new time keeps the chosen reminder', { dueDate: '2026-03-10', dueTime: '09:00', reminderOffsetMin: 60 }, '10:00', { dueTime: '10:00' }],
    ['the switch off removes time and reminder', { dueDate: '2026-03-10', dueTime: '09:00', reminderOffsetMin: 60 }, null, { dueTime: null, reminderOffsetMin: null }],
    ['the switch off without a time writes nothing', { dueDate: '2026-03-10' }, null, null],
    ['no due date writes nothing', { dueDate: null }, '09:00', null],
  ])('due time: %s', (_label, task, time, patch) => {
    expect(dueTimePatch(task, time, 5)).toEqual(patch);
  });

  it.each([
    ['09:00', 15, '08:45'], ['00:10', 30, '23:40'], ['09:00', 1440, '09:00'], ['09:00', 0, '09:00'],
  ])('a reminder %s less %i minutes fires at %s', (due, offset, at) => {
    expect(reminderTime(due, offset)).toBe(at);
  });
});
