import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeProject, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { ActivityEvent } from '../../core/records/records';
import { activityFeed, chipsOf, chipsText, type FeedEntry, type FeedInput } from './activity-feed';

const NOW = '2026-03-15T12:00:00.000Z';

let seq = 0;
function ev(kind: string, over: Partial<ActivityEvent> & { payload?: unknown } = {}): ActivityEvent {
  seq += 1;
  return {
    id: `e${seq}`, at: '2026-03-15T10:00:00.000Z', entityType: 'task', entityId: over.taskId ?? 'a', taskId: 'a', kind,
    payload: {}, actorId: null, actorName: null, actorGender: null, ...over,
  } as ActivityEvent;
}

const raw = makeRaw({
  lists: [makeList({ id: 'work', title: 'Work', color: 'teal' }), makeList({ id: 'home', title: 'Home' }), makeList({ id: 'safe', title: 'Safe' })],
  projects: [makeProject({ id: 'P', name: 'Plan' })],
  listProjects: [{ listId: 'work', projectId: 'P' }],
  tasks: [makeTask({ id: 'a', title: 'Alpha', listId: 'work' }), makeTask({ id: 'b', title: 'Beta', listId: 'home' }), makeTask({ id: 's', title: 'Secret', listId: 'safe' })],
  locks: [lock('list', 'safe')],
});
const model = buildWorkspaceModel(raw, { hasPin: true, unlocked: false });

function feed(records: ActivityEvent[], over: Partial<FeedInput> = {}) {
  return activityFeed({ records, chips: [], scope: null, now: NOW, zone: () => 0, viewerId: 'me', model, ...over });
}
const ids = (entries: readonly FeedEntry[]) => entries.map((e) => (e.kind === 'fold' ? `fold(${e.items.map((i) => i.id).join(',')})` : e.item.id));

describe('activity chips', () => {
  it.each([
    ['all', []],
    ['comments,status,bogus', ['status', 'comments']],
    [['time', 7, 'lists'], ['time', 'lists']],
    [42, []],
  ] as const)('%j reads as %j', (value, chips) => {
    expect(chipsOf(value)).toEqual(chips);
    expect(chipsText(chipsOf(value))).toBe(chips.length === 0 ? 'all' : chips.join(','));
  });
});

describe('activity feed', () => {
  it('drops unreadable times, malformed payloads, unknown kinds, sample data and records without a task, uncounted', () => {
    const good = ev('done');
    const records = [
      good, ev('done', { at: 'yesterday-ish' }), ev('done', { payload: null as never }), ev('done', { payload: [1] as never }),
      ev('bogusKind'), ev('done', { payload: { seed: true } }), ev('done', { taskId: null }),
    ];
    const m = feed(records);
    expect(m.count).toBe(1);
    expect(m.groups.flatMap((g) => ids(g.entries))).toEqual([good.id]);
    expect(feed([ev('bogusKind')])).toMatchObject({ any: false, inScope: false, count: 0 });
  });

  it('sorts newest first, keeps the later record first on a tie, and groups by local day', () => {
    const older = ev('done', { at: '2026-03-14T23:30:00.000Z', taskId: 'b' });
    const tieFirst = ev('taskCreated', { at: '2026-03-15T09:00:00.000Z', taskId: 'b' });
    const tieSecond = ev('done', { at: '2026-03-15T09:00:00.000Z' });
    const newest = ev('commentAdded', { at: '2026-03-15T11:00:00.000Z', payload: { text: 'hi' } });
    const m = feed([older, tieFirst, tieSecond, newest]);
    expect(m.groups.map((g) => [g.key, g.date, ids(g.entries)])).toEqual([
      [0, '2026-03-15', [newest.id, tieFirst.id, tieSecond.id]],
      [-1, '2026-03-14', [older.id]],
    ]);
    // Two hours east, the older record falls on today too.
    expect(feed([older, newest], { zone: () => 120 }).groups.map((g) => g.key)).toEqual([0]);
  });

  it.each([
    ['status chip', ['status'], ['done', 'statusChanged']],
    ['time and comments', ['time', 'comments'], ['timerStarted', 'commentAdded']],
    ['lifecycle', ['lifecycle'], ['taskCreated']],
  ] as const)('filters by the %s', (_label, chips, kinds) => {
    const records = ['done', 'statusChanged', 'timerStarted', 'commentAdded', 'taskCreated', 'edited'].map((k, i) =>
      ev(k, { at: `2026-03-15T0${i}:00:00.000Z`, taskId: i % 2 ? 'a' : 'b', payload: k === 'edited' ? { field: 'title', to: 'x' } : {} }));
    const shown = feed(records, { chips: [...chips] }).groups.flatMap((g) => g.entries).map((e) => (e.kind === 'item' ? e.item.id : ''));
    expect(shown.map((id) => records.find((r) => r.id === id)?.kind).sort()).toEqual([...kinds].sort());
  });

  it('with only comments in scope, the status chip leaves records in scope and a count of 0', () => {
    const m = feed([ev('commentAdded')], { chips: ['status'] });
    expect(m).toMatchObject({ any: true, inScope: true, count: 0, groups: [] });
  });

  it.each([
    ['a task in one of the project lists', ev('done', { taskId: 'a' }), true],
    ['a task outside the project', ev('done', { taskId: 'b' }), false],
    ['a project change naming the project', ev('projectMembershipChanged', { taskId: 'b', payload: { added: ['P'] } }), true],
    ['a list record of a list in the project', ev('listMembershipChanged', { entityType: 'list', entityId: 'work', taskId: 'gone', payload: { added: ['x'] } }), true],
    ['a deleted task by the lists in its payload', ev('taskDeleted', { taskId: 'gone', payload: { lists: ['work'], taskTitle: 'Old' } }), true],
    ['a deleted task without lists', ev('taskDeleted', { taskId: 'gone', payload: {} }), false],
  ])('scope: %s', (_label, record, kept) => {
    expect(feed([record], { scope: 'P' }).count).toBe(kept ? 1 : 0);
  });

  it('folds three changes in a row by one actor; another actor in between breaks the run', () => {
    const edit = (at: string, actorId: string | null = null) => ev('edited', { at, payload: { field: 'title', to: 'x' }, actorId, actorName: actorId });
    const run = [edit('2026-03-15T10:03:00Z'), edit('2026-03-15T10:02:00Z'), edit('2026-03-15T10:01:00Z')];
    const folded = feed(run).groups[0].entries;
    expect(folded).toHaveLength(1);
    expect(folded[0]).toMatchObject({ kind: 'fold', count: 3, task: { id: 'a', title: 'Alpha' } });
    const broken = [run[0], edit('2026-03-15T10:02:30Z', 'sam'), run[1], run[2]];
    expect(feed(broken).groups[0].entries.map((e) => e.kind)).toEqual(['item', 'item', 'item', 'item']);
  });

  it.each([
    ['self', { actorId: null }, 'self', 'me'],
    ['the viewer', { actorId: 'me' }, 'self', 'me'],
    ['a man', { actorId: 'u2', actorName: 'Omar', actorGender: 'masculine' }, 'm', 'u2'],
    ['a woman', { actorId: 'u3', actorName: 'Lina', actorGender: 'feminine' }, 'f', 'u3'],
    ['someone unstated', { actorId: 'u4', actorName: 'Kim' }, 'named', 'u4'],
  ] as const)('sentence form for %s', (_label, actor, form, who) => {
    const [entry] = feed([ev('done', actor as Partial<ActivityEvent>)]).groups[0].entries;
    expect(entry.kind === 'item' && [entry.item.form, entry.item.who.id, entry.item.key, entry.item.icon]).toEqual([form, who, 'act.s.done', 'status.done']);
  });

  it('hides the titles, texts and lists of a locked task and never folds it', () => {
    const hidden = [
      ev('done', { taskId: 's', payload: { taskTitle: 'Secret' } }),
      ev('commentAdded', { taskId: 's', payload: { text: 'the code is 1234' } }),
      ev('edited', { taskId: 's', payload: { field: 'dueDate', from: '2026-03-01', to: '2026-03-02' } }),
    ];
    const entries = feed(hidden).groups[0].entries;
    expect(entries.map((e) => e.kind)).toEqual(['item', 'item', 'item']);
    for (const e of entries) {
      if (e.kind !== 'item') continue;
      expect(e.item).toMatchObject({ task: { id: 's', title: '', state: 'locked' }, locked: true, list: null, text: null });
      expect(JSON.stringify(e.item)).not.toMatch(/Secret|1234/);
    }
  });

  it('names a deleted task by its payload title and an open one by its list', () => {
    const [del, open] = feed([ev('taskDeleted', { taskId: 'gone', payload: { taskTitle: 'Old' } }), ev('done', { at: '2026-03-15T09:00:00Z' })]).groups[0].entries;
    expect(del.kind === 'item' && del.item.task).toEqual({ id: 'gone', title: 'Old', state: 'deleted' });
    expect(open.kind === 'item' && open.item.list).toEqual({ name: 'Work', slot: 'teal' });
  });
});
