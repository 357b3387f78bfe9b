import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { emptySmartListRules } from '../../core/records/smart-list-rules';
import type { SmartList } from '../../core/records/records';
import { builderStart, hasCriteria, liveCount, toggledRule } from './smart-builder-model';

const saved = { id: 'sl1', name: 'Urgent', rules: { ...emptySmartListRules, prio: ['do'] } } as unknown as SmartList;
const prefill = { ...emptySmartListRules, due: ['next7' as const] };

describe('where the smart-list editor starts', () => {
  // The edited list wins, then the "empty" and "invalid" marks, then the window's pre-fill, then defaults.
  it.each([
    ['a new list with no pre-fill', {}, null, { id: null, name: '', rules: emptySmartListRules, showNameError: false }],
    ['a new list from a page filter', {}, prefill, { id: null, name: '', rules: prefill }],
    ['an edited list', { arg: 'sl1' }, prefill, { id: 'sl1', name: 'Urgent', rules: saved.rules }],
    ['an empty start', { empty: true }, prefill, { id: null, name: 'All open tasks', rules: emptySmartListRules }],
    ['a start marked invalid', { invalid: true }, prefill, { rules: emptySmartListRules, showNameError: true }],
    ['an edited list that is gone', { arg: 'gone' }, null, { id: null, name: '' }],
  ])('%s', (_label, overlay, fill, expected) => {
    expect(builderStart(overlay, [saved], fill, 'All open tasks')).toMatchObject(expected);
  });
});

describe('the editor\'s rules and live count', () => {
  const NOW = '2026-03-10T12:00:00.000Z';
  const model = buildWorkspaceModel(makeRaw({
    lists: [makeList({ id: 'a' })],
    tasks: [
      makeTask({ id: 'soon-do', listId: 'a', dueDate: '2026-03-12', importance: 'high', urgency: 'high' }),
      makeTask({ id: 'soon-sched', listId: 'a', dueDate: '2026-03-13', importance: 'high', urgency: 'low' }),
      makeTask({ id: 'late-do', listId: 'a', dueDate: '2026-04-30', importance: 'high', urgency: 'high' }),
      makeTask({ id: 'none', listId: 'a' }),
    ],
    memberships: ['soon-do', 'soon-sched', 'late-do', 'none'].map((taskId, order) => ({ taskId, listId: 'a', order })),
  }), { hasPin: false, unlocked: true });
  const count = (rules: typeof emptySmartListRules) => liveCount(model, rules, { now: NOW }, null);

  it('counts the next seven days and "Do now", and widens with "Schedule"', () => {
    const next7 = toggledRule(emptySmartListRules, 'due', 'next7');
    const doNow = toggledRule(next7, 'prio', 'do');
    expect(count(doNow)).toBe(1);
    expect(count(toggledRule(doNow, 'prio', 'schedule'))).toBe(2);
    expect(count(emptySmartListRules)).toBe(4);
  });

  it.each([
    ['no choice', emptySmartListRules, false],
    ['spaces only as words', { ...emptySmartListRules, words: '  ' }, false],
    ['words', { ...emptySmartListRules, words: 'report' }, true],
    ['a chip', toggledRule(emptySmartListRules, 'status', 'done'), true],
    ['a chip toggled off again', toggledRule(toggledRule(emptySmartListRules, 'imp', 'high'), 'imp', 'high'), false],
  ])('knows whether anything is chosen: %s', (_label, rules, expected) => {
    expect(hasCriteria(rules)).toBe(expected);
  });
});
