// @vitest-environment jsdom
import { cleanup, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { renderKit } from './kit-test-support';
import { metaFactsOf, type MetaFacts } from './meta-line';
import { TaskMetaLine, type TaskMetaLineProps } from './TaskMetaLine';

afterEach(cleanup);

// The test clock stands at 10 March 2026, 09:00.
const plain: MetaFacts = { dueState: 'none', lists: [], isSubtask: false, tags: [], effort: 1, comments: 0 };
const two = [{ name: 'Home', slot: 'green' }, { name: 'Work', slot: 'blue' }];

const itemsOf = (props: Partial<TaskMetaLineProps> & { facts: MetaFacts }, lang: 'en' | 'ar' = 'en') => {
  const { container } = renderKit(<TaskMetaLine {...props} />, lang);
  return [...container.querySelectorAll('.meta__item')].map((el) => el.textContent);
};

describe('TaskMetaLine items', () => {
  it.each<[string, Partial<TaskMetaLineProps> & { facts: MetaFacts }, string[]]>([
    ['three tags show two and +1', { facts: { ...plain, tags: ['a', 'b', 'c'] } }, ['a', 'b', '+1']],
    ['the default effort shows nothing', { facts: { ...plain, effort: 1 } }, []],
    ['other effort shows points', { facts: { ...plain, effort: 3 } }, ['3 pts']],
    ['overdue first, then repeat and missed', { facts: { ...plain, due: { date: '2026-03-08', time: null }, dueState: 'overdue', repeat: { short: 'Weekly', full: 'Every week' }, missed: 2 } },
      ['Overdue since Mar 8', 'Weekly', '2 missed']],
    ['overdue earlier today names only the time', { facts: { ...plain, due: { date: '2026-03-10', time: '08:15' }, dueState: 'overdue' } }, ['Overdue since 8:15 AM']],
    ['overdue yesterday at a time names the date, not a day word', { facts: { ...plain, due: { date: '2026-03-09', time: '17:00' }, dueState: 'overdue' } }, ['Overdue since Mar 9 5:00 PM']],
    ['due today with its time', { facts: { ...plain, due: { date: '2026-03-10', time: '14:30' }, dueState: 'today' } }, ['Today 2:30 PM']],
    ['done wins over the due date', { facts: { ...plain, due: { date: '2026-03-08', time: null }, dueState: 'done', doneOn: '2026-03-09' } }, ['Done Yesterday']],
    ['a span of start and due', { facts: { ...plain, start: '2026-03-11', due: { date: '2026-03-20', time: null } }, span: true }, ['Mar 11 – Mar 20']],
    ['a span of one day shows its one date', { facts: { ...plain, start: '2026-03-11', due: { date: '2026-03-11', time: null } }, span: true }, ['Mar 11']],
    ['a top-level task in two lists', { facts: { ...plain, lists: two } }, ['+1 list']],
    ['a sub-task in two lists says nothing of them', { facts: { ...plain, lists: two, isSubtask: true } }, []],
    ['shown lists: two, one when compact', { facts: { ...plain, lists: [...two, { name: 'X', slot: 'red' }] }, showLists: true }, ['Home', 'Work']],
    ['compact drops tags, effort and comments', { facts: { ...plain, lists: two, tags: ['a'], effort: 5, comments: 3 }, showLists: true, density: 'compact' }, ['Home']],
    ['parent, progress and comments', { facts: { ...plain, parentTitle: 'Plan', parentContext: 'smart', progress: { done: 2, total: 5 }, comments: 3 } },
      ['Sub-task of “\u2068Plan\u2069”', '2/5', '3']],
    ['nothing with an empty text', { facts: plain, empty: 'No details' }, ['No details']],
  ])('%s', (_label, props, items) => {
    expect(itemsOf(props)).toEqual(items);
  });

  it('renders nothing without items or an empty text', () => {
    const { container } = renderKit(<TaskMetaLine facts={plain} />);
    expect(container.querySelector('.meta')).toBeNull();
  });

  it('marks tones and carries tips and labels', () => {
    renderKit(<TaskMetaLine id="m1" facts={{ ...plain, due: { date: '2026-03-08', time: null }, dueState: 'overdue', tags: ['a', 'b', 'c', 'd'], comments: 3, lists: two }} />);
    expect(screen.getByText('Overdue since Mar 8').className).toContain('is-overdue');
    expect(screen.getByLabelText('c, d').getAttribute('data-tip')).toBe('c, d');
    expect(screen.getByLabelText('3 comments')).toBeTruthy();
    expect(screen.getByText('+1 list').getAttribute('data-tip')).toBe('In 2 lists');
    expect(document.getElementById('m1')?.className).toBe('meta');
  });

  it('reads a task row into facts', () => {
    const row = {
      due: { date: '2026-03-12', time: null }, start: null, dueState: 'future', repeat: null, missed: 0, lists: two,
      isTopLevel: false, progress: null, tags: [{ id: 't', name: 'home' }], effort: 2, comments: 1,
    };
    expect(metaFactsOf(row, { parent: { title: 'Plan', context: 'other' } })).toEqual({
      due: row.due, dueState: 'none', lists: two, isSubtask: true, tags: ['home'], effort: 2, comments: 1, parentTitle: 'Plan', parentContext: 'other',
    });
  });
});
