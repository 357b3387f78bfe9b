// The stored tour progress as the tour reads it, the entry's label, the page
// whose tips apply, today's daily tip and the next step a command ticks.
import { describe, expect, it } from 'vitest';
import { dailyTips, tipOfDay, type TipWindow } from './daily-tips';
import { flagOfCommand } from './next-steps';
import { pageTipOf, tourMenuLabel, tourProgressOf } from './tour-model';

const tt = (key: string, p?: Readonly<Record<string, string | number>>) => (p ? `${key}(${Object.values(p).join(',')})` : key);

describe('the tour progress', () => {
  // Out-of-range steps clamp; anything but an integer record reads as a new tour.
  it.each([
    ['absent', {}, { kind: 'new' }],
    ['a page entry only', { 'tour.progress': { 's:board': 0 } }, { kind: 'new' }],
    ['done', { 'tour.progress': { guide: 0 } }, { kind: 'done' }],
    ['stopped at 4', { 'tour.progress': { guide: 4 } }, { kind: 'stopped', step: 4 }],
    ['past the last step', { 'tour.progress': { guide: 12 } }, { kind: 'stopped', step: 10 }],
    ['not an object', { 'tour.progress': [3] }, { kind: 'new' }],
    ['a text step', { 'tour.progress': { guide: '4' } }, { kind: 'new' }],
  ])('%s', (_label, prefs, expected) => {
    expect(tourProgressOf(prefs)).toEqual(expected);
  });

  it.each([
    [{}, 'onb.next.tour'],
    [{ 'tour.progress': { guide: 4 } }, 'onb.tips.resume(4,10)'],
    [{ 'tour.progress': { guide: 0 } }, 'onb.guide.restart'],
  ])('labels the entry for %j', (prefs, label) => {
    expect(tourMenuLabel(prefs, tt)).toBe(label);
  });
});

describe('the page whose tips apply', () => {
  const ui = (view: string, extra: Record<string, unknown> = {}) => ({ route: { view }, panel: null, ...extra });
  it.each([
    ['a list', ui('workspace'), 'workspace'],
    ['the board', ui('board'), 'board'],
    ['a settings section', ui('settings:appearance'), null],
    ['templates', ui('templates'), null],
    ['search opened from the calendar', ui('search', { pageTipOrigin: 'calendar' }), 'calendar'],
    ['search on its own', ui('search'), null],
    ['the summary panel over upcoming', ui('upcoming', { panel: { summary: true } }), null],
  ])('%s', (_label, state, page) => {
    expect(pageTipOf(state)).toBe(page);
  });
});

describe('the tip of the day', () => {
  const all: TipWindow = { keys: true, desktopApp: true, captureHotkey: true };
  const noKeys: TipWindow = { keys: false, desktopApp: true, captureHotkey: true };
  const noHotkey: TipWindow = { ...all, captureHotkey: false };
  const today = '2026-03-10';
  it('has sixteen tips, the tour last', () => {
    expect(dailyTips).toHaveLength(16);
    expect(dailyTips[15]?.name).toBe('tour');
  });
  // The first day after the tour's own start is stored hidden at the last tip; the next day wraps to tip 0.
  it.each([
    ['never shown', null, all, { kind: 'pick', n: 0 }],
    ['hidden today', { day: today, n: 15, hidden: true }, all, { kind: 'none' }],
    ['shown today', { day: today, n: 3, hidden: false }, all, { kind: 'show', n: 3 }],
    ['a new day after the last tip', { day: '2026-03-09', n: 15, hidden: true }, all, { kind: 'pick', n: 0 }],
    ['a keys tip in a window without key hints', { day: '2026-03-09', n: 1, hidden: false }, noKeys, { kind: 'pick', n: 3 }],
    ['the capture tip without a working hotkey', { day: '2026-03-09', n: 7, hidden: false }, noHotkey, { kind: 'pick', n: 9 }],
    ['today\'s capture tip once the hotkey fails', { day: today, n: 8, hidden: false }, noHotkey, { kind: 'none' }],
  ])('%s', (_label, stored, win, expected) => {
    expect(tipOfDay(stored, today, win)).toEqual(expected);
  });
});

describe('the next step a command ticks', () => {
  const insert = { writes: [{ kind: 'task.insert' }] } as never;
  const none = { writes: [] };
  it.each([
    ['list.create', none, 'list'],
    ['project.create', none, 'project'],
    ['createTaskFromQuickAdd', none, 'task'],
    ['template.apply', insert, 'task'],
    ['task.edit', none, null],
  ])('%s', (id, result, flag) => {
    expect(flagOfCommand(id, result)).toBe(flag);
  });
});
