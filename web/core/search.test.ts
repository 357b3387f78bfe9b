import { describe, expect, it } from 'vitest';
import { highlightRanges, liveRecentSearches, readRecentSearches, recentSearchesKey, searchIndexOf, searchWorkspace, withRecentSearch, type SearchModel, type SearchTask } from './search';

type Row = SearchModel['tasks'][number];

function row(id: string, title: string, listIds: string[] = ['l1'], more: Partial<SearchTask> = {}): Row {
  return { task: { id, title, notes: null, tags: [], ...more }, listIds };
}

function model(tasks: Row[], extra: Partial<SearchModel> = {}): SearchModel {
  return {
    tasks,
    lists: [
      { list: { id: 'l1', title: 'Inbox', color: null }, hidden: false },
      { list: { id: 'l2', title: 'Café plans', color: 'rose' }, hidden: false },
      { list: { id: 'l3', title: 'Secret cafe', color: null }, hidden: true },
    ],
    projects: [{ project: { id: 'p1', name: 'Home café' }, hidden: false, listIds: ['l2'] }],
    ...extra,
  };
}

const ids = (result: ReturnType<typeof searchWorkspace>) => result.tasks.map((t) => t.row.task.id);

describe('searchWorkspace', () => {
  it.each([
    ['hamza alef', 'أحمد يتصل', 'احمد'],
    ['Arabic-Indic digit', 'Chapter 3', '٣'],
    ['Latin digit in Arabic text', 'الفصل ٣', '3'],
    ['accent', 'Café order', 'cafe'],
    ['upper case', 'REPORT', ' report '],
  ])('finds a title by %s', (_label, title, query) => {
    expect(ids(searchWorkspace(searchIndexOf(model([row('t1', title)])), query))).toEqual(['t1']);
  });

  it('ranks title, then tag, then notes matches', () => {
    const index = searchIndexOf(
      model([
        row('notes', 'Buy', ['l1'], { notes: 'for the report' }),
        row('tag', 'Write', ['l1'], { tags: [{ name: 'Reporting' }] }),
        row('title', 'Report draft'),
        row('none', 'Other'),
      ]),
    );
    expect(searchWorkspace(index, 'report').tasks.map((t) => [t.row.task.id, t.field])).toEqual([
      ['title', 'title'],
      ['tag', 'tag'],
      ['notes', 'notes'],
    ]);
  });

  it('matches a tag query by the start of a tag name', () => {
    const index = searchIndexOf(model([row('t1', 'Plan', ['l1'], { tags: [{ name: 'Work' }] }), row('t2', 'Homework')]));
    expect(ids(searchWorkspace(index, '#wor'))).toEqual(['t1']);
  });

  it('puts recent tasks first within a field, then list rank', () => {
    // l2 belongs to a project, so its tasks rank before the inbox's.
    const index = searchIndexOf(model([row('inbox', 'Call A'), row('project', 'Call B', ['l2']), row('recent', 'Call C')]));
    expect(ids(searchWorkspace(index, 'call'))).toEqual(['project', 'inbox', 'recent']);
    expect(ids(searchWorkspace(index, 'call', [{ kind: 'list', id: 'recent' }, { kind: 'task', id: 'recent' }]))).toEqual([
      'recent',
      'project',
      'inbox',
    ]);
  });

  it('ranks a task by the best of its lists and puts list-less tasks last', () => {
    const index = searchIndexOf(model([row('none', 'Call', []), row('both', 'Call', ['l1', 'l2']), row('inbox', 'Call')]));
    expect(ids(searchWorkspace(index, 'call'))).toEqual(['both', 'inbox', 'none']);
  });

  it('finds visible places with the range of the match in the name', () => {
    const result = searchWorkspace(searchIndexOf(model([])), 'cafe');
    expect(result.places.map((p) => [p.place.kind, p.place.id, p.range])).toEqual([
      ['list', 'l2', { start: 0, end: 4 }],
      ['project', 'p1', { start: 5, end: 9 }],
    ]);
  });

  it('gives the title range of the match in the unfolded title', () => {
    const result = searchWorkspace(searchIndexOf(model([row('t1', 'Le Café')])), 'CAFE');
    expect(result.tasks[0].range).toEqual({ start: 3, end: 7 });
  });

  it('answers nothing for a blank query', () => {
    expect(searchWorkspace(searchIndexOf(model([row('t1', 'a')])), '  ')).toEqual({ tasks: [], places: [] });
  });

  it('builds the index once per model', () => {
    const m = model([row('t1', 'a')]);
    expect(searchIndexOf(m)).toBe(searchIndexOf(m));
  });
});

describe('highlightRanges', () => {
  it.each([
    ['whole accented word', 'Café', 'cafe', { start: 0, end: 4 }],
    ['Arabic word with marks', 'مُحَمَّد رسول', 'محمد', { start: 0, end: 8 }],
    ['no match', 'Café', 'tea', null],
  ])('covers %s', (_label, text, query, range) => {
    expect(highlightRanges(text, query)).toEqual(range);
  });
});

describe('recent searches', () => {
  const e = (id: string) => ({ kind: 'task' as const, id });

  it('drops the oldest when a sixth is remembered', () => {
    const five = ['a', 'b', 'c', 'd', 'e'].map(e);
    expect(withRecentSearch(five, e('f')).map((x) => x.id)).toEqual(['f', 'a', 'b', 'c', 'd']);
  });

  it('moves a repeated entry to the front', () => {
    expect(withRecentSearch([e('a'), e('b')], e('b')).map((x) => x.id)).toEqual(['b', 'a']);
  });

  it('drops stored entries of the wrong shape', () => {
    expect(readRecentSearches([e('a'), { kind: 'tag', id: 'x' }, { kind: 'list' }, null, 'b'])).toEqual([e('a')]);
    expect(readRecentSearches('nope')).toEqual([]);
  });
});

describe('liveRecentSearches', () => {
  it('keeps entries whose task or visible place still exists', () => {
    const m = model([row('t1', 'a')]);
    const entries = [
      { kind: 'task' as const, id: 't1' },
      { kind: 'task' as const, id: 'gone' },
      { kind: 'list' as const, id: 'l2' },
      { kind: 'list' as const, id: 'l3' },
      { kind: 'project' as const, id: 'p1' },
      { kind: 'project' as const, id: 't1' },
    ];
    expect(liveRecentSearches(m, entries).map((e) => `${e.kind}:${e.id}`)).toEqual(['task:t1', 'list:l2', 'project:p1']);
  });

  it('keys the stored list by source', () => {
    expect(recentSearchesKey('device')).toBe('nivora.recentSearches.device');
  });
});
