import { describe, expect, it } from 'vitest';
import { fixedZone } from './calendar/zone';
import { emptySmartListRules, type SmartListRules } from './records/smart-list-rules';
import { matchSmartList, type SmartTask } from './smart-match';

const NOW = '2025-03-10T12:00:00.000Z';
const zone = fixedZone(0);

function makeTask(id: string, over: Partial<SmartTask> = {}): SmartTask {
  return { id, title: id, parentId: null, deletedAt: null, status: 'todo', importance: 'none', urgency: 'none', dueDate: null, notes: null, tags: [], ...over };
}

const rules = (over: Partial<SmartListRules> = {}): SmartListRules => ({ ...emptySmartListRules, ...over });
const run = (tasks: SmartTask[], r: SmartListRules, extra = {}) =>
  matchSmartList(tasks, r, { scope: null, now: NOW, zone, ...extra }).map((row) => [row.task.id, row.parent?.id ?? null]);

describe('matchSmartList rules', () => {
  const tasks = [
    makeTask('late', { dueDate: '2025-03-09' }),
    makeTask('lateDone', { dueDate: '2025-03-09', status: 'done' }),
    makeTask('today', { dueDate: '2025-03-10', importance: 'high', urgency: 'high' }),
    makeTask('day7', { dueDate: '2025-03-17', tags: [{ id: 'tg_w' }] }),
    makeTask('day8', { dueDate: '2025-03-18', status: 'in_progress', notes: 'Call the Bank' }),
    makeTask('none', { importance: 'low', title: 'Ｂａｎｋ run' }),
  ];

  it.each([
    ['no rules hide done tasks', rules(), ['late', 'today', 'day7', 'day8', 'none']],
    ['done listed shows them', rules({ status: ['done'] }), ['lateDone']],
    ['overdue skips done even when listed', rules({ due: ['overdue'], status: ['todo', 'done'] }), ['late']],
    ['next7 through day 7', rules({ due: ['next7'] }), ['today', 'day7']],
    ['has or none', rules({ due: ['has', 'none'] }), ['late', 'today', 'day7', 'day8', 'none']],
    ['no due date', rules({ due: ['none'] }), ['none']],
    ['quadrant', rules({ prio: ['do'] }), ['today']],
    ['no quadrant', rules({ prio: ['none'] }), ['late', 'day7', 'day8']],
    ['importance level', rules({ imp: ['low', 'high'] }), ['today', 'none']],
    ['status', rules({ status: ['in_progress'] }), ['day8']],
    ['tag', rules({ tags: ['tg_w', 'tg_x'] }), ['day7']],
    ['folded words in title or notes', rules({ words: ' BANK ' }), ['day8', 'none']],
  ])('%s', (_label, r, shown) => {
    expect(run(tasks, r).map(([id]) => id)).toEqual(shown);
  });

  // Legacy date-times read by their date; a text that is no date counts as none.
  const odd = [
    makeTask('legacyToday', { dueDate: '2025-03-10T23:30:00+05:00' }),
    makeTask('legacyLate', { dueDate: '2025-03-09T08:00' }),
    makeTask('shortText', { dueDate: '2025-3-10' }),
    makeTask('notADay', { dueDate: '2025-02-30' }),
    makeTask('empty', { dueDate: '' }),
  ];
  it.each([
    ['today', ['legacyToday']],
    ['overdue', ['legacyLate']],
    ['next7', ['legacyToday']],
    ['has', ['legacyToday', 'legacyLate']],
    ['none', ['shortText', 'notADay', 'empty']],
  ] as const)('due %s over legacy and unreadable due texts', (due, shown) => {
    expect(run(odd, rules({ due: [due] })).map(([id]) => id)).toEqual(shown);
  });

  it('refuses an unknown due rule', () => {
    expect(() => run(tasks, rules({ due: ['soon' as 'today'] }))).toThrow(new RangeError('unknown due rule: soon'));
  });
});

describe('matchSmartList tree', () => {
  it('lists only the topmost match with its nearest ancestor', () => {
    const tasks = [
      makeTask('root'),
      makeTask('parent', { parentId: 'root', title: 'report' }),
      makeTask('child', { parentId: 'parent', title: 'report draft' }),
      makeTask('other', { parentId: 'root', title: 'report notes' }),
    ];
    expect(run(tasks, rules({ words: 'report' }))).toEqual([
      ['parent', 'root'],
      ['other', 'root'],
    ]);
  });

  it('drops tasks under a missing parent or in a cycle', () => {
    const tasks = [
      makeTask('underCycle', { parentId: 'a' }),
      makeTask('orphan', { parentId: 'gone' }),
      makeTask('orphanChild', { parentId: 'orphan' }),
      makeTask('a', { parentId: 'b' }),
      makeTask('b', { parentId: 'a' }),
      makeTask('self', { parentId: 'self' }),
      makeTask('ok'),
    ];
    expect(run(tasks, rules())).toEqual([['ok', null]]);
  });

  it('finds the topmost match through a deep chain in any order', () => {
    const tasks = [
      makeTask('d4', { parentId: 'd3', title: 'report' }),
      makeTask('d3', { parentId: 'd2' }),
      makeTask('d2', { parentId: 'd1', title: 'report' }),
      makeTask('d1'),
    ];
    expect(run(tasks, rules({ words: 'report' }))).toEqual([['d2', 'd1']]);
  });

  it('lists a task once when the snapshot repeats it', () => {
    const ok = makeTask('ok');
    expect(run([ok, ok, makeTask('ok', { title: 'copy' })], rules())).toEqual([['ok', null]]);
  });

  it('answers from the same snapshot again with other rules', () => {
    const tasks = [makeTask('p', { title: 'plan' }), makeTask('c', { parentId: 'p', title: 'call' })];
    expect(run(tasks, rules({ words: 'plan' }))).toEqual([['p', null]]);
    expect(run(tasks, rules({ words: 'call' }))).toEqual([['c', 'p']]);
  });

  it('tests visibility and scope on the root', () => {
    const tasks = [makeTask('hiddenRoot'), makeTask('sub', { parentId: 'hiddenRoot', dueDate: '2025-03-10' }), makeTask('outside')];
    const scope = { projectId: 'p1', listsOf: (id: string) => (id === 'outside' ? ['l2'] : ['l1']), projectsOf: (l: string) => (l === 'l1' ? ['p1'] : []) };
    expect(run(tasks, rules(), { scope })).toEqual([['hiddenRoot', null]]);
    expect(run(tasks, rules({ due: ['today'] }), { isVisible: (root: SmartTask) => root.id !== 'hiddenRoot' })).toEqual([]);
  });
});
