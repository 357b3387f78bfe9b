import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeProject, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { Dependency } from '../../core/records/records';
import { arrowPath, barBox, markerBox, rowIndent, todayX } from './timeline-geometry';
import { buildTimelineModel, itemOf, type TimelineInput, type TimelineRow } from './timeline-model';
import { pagedFrom, timelineScale, timelineWindow, zoomFrom } from './timeline-window';

const NOW = '2026-03-15T12:00:00.000Z';
const unlocked = { hasPin: true, unlocked: true };

describe('timeline window', () => {
  it.each([
    ['days with a narrow fill', 'days', null, 300, '2026-03-08', 28],
    ['days wider than the minimum', 'days', null, 1100, '2026-03-08', 31],
    ['weeks at 2000 px holds 125 days', 'weeks', null, 2000, '2026-03-08', 125],
    ['months on 15 March starts on 1 February', 'months', null, 0, '2026-02-01', 365],
    ['months adds months to fill', 'months', null, 1600, '2026-02-01', 424],
    ['months from a mid-month date', 'months', '2026-06-20', 0, '2026-06-01', 365],
    ['days from a chosen start', 'days', '2026-01-01', 0, '2026-01-01', 28],
  ] as const)('%s', (_label, zoom, from, fill, start, days) => {
    const w = timelineWindow(zoom, '2026-03-15', from, fill);
    expect([w.start, w.days]).toEqual([start, days]);
    expect(w.width).toBe(days * w.pxPerDay);
    expect(w.todayIndex).toBe((Date.parse('2026-03-15') - Date.parse(start)) / 86_400_000);
  });

  it.each([
    ['days', 1, '2026-03-15'],
    ['weeks', -1, '2026-02-08'],
    ['months', 1, '2026-05-01'],
  ] as const)('paging %s by %i', (zoom, pages, start) => {
    expect(pagedFrom(timelineWindow(zoom, '2026-03-15', null, 0), pages)).toBe(start);
  });

  it('a zoom change keeps the centre date in the middle of the new window', () => {
    for (const [zoom, fill] of [['days', 800], ['weeks', 2000], ['months', 900]] as const) {
      const from = zoomFrom(zoom, '2026-07-01', fill);
      const w = timelineWindow(zoom, '2026-03-15', from, fill);
      const mid = Date.parse(w.start) + (w.days / 2) * 86_400_000;
      // Months start on the first of a month, so the centre lies within a month of the middle.
      expect(Math.abs(mid - Date.parse('2026-07-01')) / 86_400_000).toBeLessThanOrEqual(zoom === 'months' ? 31 : 1);
    }
  });

  it('scale labels months, ticks by zoom and shades weekends in days only', () => {
    const days = timelineScale(timelineWindow('days', '2026-03-15', '2026-02-25', 0));
    expect(days.top.map((m) => m.date)).toEqual(['2026-02-25', '2026-03-01']);
    expect(days.bottom).toHaveLength(28);
    expect(days.weekend.slice(0, 2)).toEqual([3, 4]); // 28 Feb (Sat), 1 Mar (Sun)
    const weeks = timelineScale(timelineWindow('weeks', '2026-03-15', '2026-03-02', 0));
    expect(weeks.bottom.slice(0, 2)).toEqual([{ index: 0, date: '2026-03-02', span: 7 }, { index: 7, date: '2026-03-09', span: 7 }]);
    expect(weeks.weekend).toEqual([]);
    const months = timelineScale(timelineWindow('months', '2026-03-15', '2026-11-01', 0));
    expect(months.top.map((m) => m.date)).toEqual(['2026-11-01', '2027-01-01']);
    expect(months.bottom[0]).toEqual({ index: 0, date: '2026-11-01', span: 30 });
  });
});

describe('timeline geometry', () => {
  const days = timelineWindow('days', '2026-03-15', '2026-03-01', 0);
  const months = timelineWindow('months', '2026-03-15', '2026-03-01', 0);
  it.each([
    ['a three-day bar', days, '2026-03-02', '2026-03-04', { x: 36, width: 108, outsideTitle: false }],
    ['a start after the due date is one day wide', days, '2026-03-05', '2026-03-02', { x: 144, width: 36, outsideTitle: true }],
    ['a one-day bar is narrower than 64 px', days, '2026-03-02', '2026-03-02', { x: 36, width: 36, outsideTitle: true }],
    ['months always draw the title outside', months, '2026-03-01', '2026-03-31', { x: 0, width: 124, outsideTitle: true }],
  ] as const)('%s', (_label, w, start, end, box) => {
    expect(barBox(w, start, end)).toMatchObject({ ...box, top: 8 });
  });

  it('centres a marker on its day and puts its title after it', () => {
    expect(markerBox(days, '2026-03-02')).toEqual({ x: 36 + 18 - 7, width: 14, top: 13, titleX: 36 + 36 + 6 });
    expect(markerBox(months, '2026-03-02')).toMatchObject({ x: 4 + 2 - 7, titleX: 4 + 14 + 6 });
    expect(todayX(days)).toBeCloseTo(14 * 36 + 0.43 * 36);
  });

  it.each([
    ['room ahead runs straight across', { x: 100, y: 20 }, { x: 200, y: 60 }, 'M100,20 H108 V60 H198'],
    ['no room steps round the successor', { x: 100, y: 20 }, { x: 105, y: 60 }, 'M100,20 H108 V40 H95 V60 H103'],
    ['exactly 8 px of room still runs straight', { x: 100, y: 20 }, { x: 110, y: 60 }, 'M100,20 H108 V60 H108'],
    ['stepping up when the successor is above', { x: 100, y: 60 }, { x: 50, y: 20 }, 'M100,60 H108 V40 H40 V20 H48'],
  ])('arrow: %s', (_label, from, to, line) => {
    const path = arrowPath(from, to);
    expect(path.line).toBe(line);
    expect(path.head).toBe(`M${to.x - 7},${to.y - 4} L${to.x - 1},${to.y} L${to.x - 7},${to.y + 4}`);
  });

  it.each([
    ['list', 1, true, 12], ['locked', 2, true, 28], ['task', 2, true, 28], ['task', 2, false, 48], ['project', 0, true, 0],
  ] as const)('indent of a %s row at level %i (flat %s) is %i px', (kind, level, flat, px) => {
    expect(rowIndent(kind, level, flat)).toBe(px);
  });
});

describe('timeline items', () => {
  it.each([
    ['start and due', { startDate: '2026-03-01', dueDate: '2026-03-04T00:00' }, { kind: 'bar', start: '2026-03-01', end: '2026-03-04', time: null }],
    ['start only', { startDate: '2026-03-01', dueDate: null }, { kind: 'bar', start: '2026-03-01', end: '2026-03-01', time: null }],
    ['due only', { startDate: null, dueDate: '2026-03-04', dueTime: '10:30' }, { kind: 'marker', start: '2026-03-04', end: '2026-03-04', time: '10:30' }],
    ['neither', { startDate: null, dueDate: null }, null],
  ])('%s', (_label, task, item) => {
    expect(itemOf({ dueTime: null, ...task })).toEqual(item);
  });
});

function modelOf(raw: Parameters<typeof makeRaw>[0], over: Partial<TimelineInput> = {}, session = unlocked) {
  const model = buildWorkspaceModel(makeRaw(raw), session);
  return buildTimelineModel({
    model, now: NOW, zone: () => 0, scope: null, week: { first: 1, weekend: [0, 6] }, zoom: 'days', from: null, fill: 800,
    group: 'project', collapsed: {}, showDone: false, showSubtasks: false, dependencies: [], ...over,
  });
}

const shape = (rows: readonly TimelineRow[]) => rows.map((r) => `${r.kind}:${r.id}${'level' in r ? `@${r.level}` : ''}`);
const dep = (id: string, predecessorId: string, successorId: string): Dependency =>
  ({ id, predecessorId, successorId, createdAt: NOW, updatedAt: NOW, deletedAt: null }) as Dependency;

describe('timeline rows', () => {
  const lists = [makeList({ id: 'work' }), makeList({ id: 'home' }), makeList({ id: 'loose' })];
  const projects = [makeProject({ id: 'P', name: 'Plan' })];
  const listProjects = [{ listId: 'work', projectId: 'P' }, { listId: 'home', projectId: 'P' }];
  const tasks = [
    makeTask({ id: 'a', listId: 'work', startDate: '2026-03-10', dueDate: '2026-03-12' }),
    makeTask({ id: 'b', listId: 'work', dueDate: '2026-03-08', dueTime: '08:00' }),
    makeTask({ id: 'a1', listId: 'work', parentId: 'a', dueDate: '2026-03-11' }),
    makeTask({ id: 'c', listId: 'loose', startDate: '2026-03-01' }),
    makeTask({ id: 'u', listId: 'home' }),
    makeTask({ id: 'd', listId: 'home', status: 'done', dueDate: '2026-03-09' }),
  ];
  const raw = { lists, projects, listProjects, tasks } as Parameters<typeof makeRaw>[0];

  it.each([
    ['project groups skip lists without drawn tasks', {}, ['project:P', 'list:work@1', 'task:a@2', 'task:b@2', 'project:_none', 'list:loose@1', 'task:c@2']],
    ['subtasks follow their parent one level deeper', { showSubtasks: true }, ['project:P', 'list:work@1', 'task:a@2', 'task:a1@3', 'task:b@2', 'project:_none', 'list:loose@1', 'task:c@2']],
    ['show done draws the done task', { showDone: true, scope: 'P' }, ['project:P', 'list:work@1', 'task:a@2', 'task:b@2', 'list:home@1', 'task:d@2']],
    ['a collapsed project hides its lists', { collapsed: { P: true } }, ['project:P', 'project:_none', 'list:loose@1', 'task:c@2']],
    ['a collapsed list keeps only its head', { collapsed: { work: true }, scope: 'P' }, ['project:P', 'list:work@1']],
    ['grouped by list', { group: 'list' }, ['list:work@1', 'task:a@2', 'task:b@2', 'list:loose@1', 'task:c@2']],
    ['ungrouped rows sort by start, then time', { group: 'none' }, ['task:c@1', 'task:b@1', 'task:a@1']],
  ] as const)('%s', (_label, over, rows) => {
    expect(shape(modelOf(raw, over as Partial<TimelineInput>).rows)).toEqual(rows);
  });

  it('a collapsed list carries the span and count of its drawn tasks; undated tasks are counted', () => {
    const m = modelOf(raw, { collapsed: { work: true }, scope: 'P' });
    expect(m.rows[1]).toMatchObject({ kind: 'list', count: 2, collapsed: true, span: { start: '2026-03-08', end: '2026-03-12' } });
    expect(m.undated).toBe(1);
    expect(m.order).toEqual([]);
  });

  it('a project whose only list is locked still gets its group, with the locked row', () => {
    const locked = modelOf({ ...raw, locks: [lock('list', 'home'), lock('list', 'work')] }, { scope: 'P' }, { hasPin: true, unlocked: false });
    expect(shape(locked.rows)).toEqual(['project:P', 'locked:work@1', 'locked:home@1']);
    const hiddenProject = modelOf({ ...raw, locks: [lock('project', 'P')] }, {}, { hasPin: true, unlocked: false });
    expect(shape(hiddenProject.rows).slice(0, 2)).toEqual(['project:P', 'locked:P@1']);
    expect(modelOf({ ...raw, locks: [lock('project', 'P')] }, { scope: 'P' }).lockedScope).toBe(true);
  });
});

describe('timeline edges', () => {
  const tasks = [
    makeTask({ id: 'p', listId: 'l', startDate: '2026-03-01', dueDate: '2026-03-10' }),
    makeTask({ id: 's', listId: 'l', startDate: '2026-03-05', dueDate: '2026-03-12' }),
    makeTask({ id: 'late', listId: 'l', dueDate: '2026-03-20' }),
    makeTask({ id: 'kid', listId: 'l', parentId: 'p', dueDate: '2026-03-02' }),
    makeTask({ id: 'undated', listId: 'l' }),
  ];
  const raw = { lists: [makeList({ id: 'l' })], tasks };

  it('marks a successor that starts before its predecessor is due, and joins drawn subtasks implicitly', () => {
    const m = modelOf(raw, { showSubtasks: true, dependencies: [dep('d1', 'p', 's'), dep('', 'p', 'late'), dep('d3', 'undated', 's')] });
    expect(m.edges).toEqual([
      { id: 'd1', from: 'p', to: 's', implicit: false, conflict: true },
      { id: 'p>late', from: 'p', to: 'late', implicit: false, conflict: false },
      { id: 'sub:kid>p', from: 'kid', to: 'p', implicit: true, conflict: false },
    ]);
    expect(m.conflicts.map((e) => e.id)).toEqual(['d1']);
    const s = m.rows.find((r) => r.id === 's');
    expect(s).toMatchObject({ startsBefore: { id: 'p' } });
    expect(s?.kind === 'task' && s.dependsOn.map((d) => d.id)).toEqual(['p', 'undated']);
  });

  it('draws a stored cycle once per link without following it', () => {
    const m = modelOf(raw, { dependencies: [dep('x', 'p', 's'), dep('y', 's', 'late'), dep('z', 'late', 'p')] });
    expect(m.edges.map((e) => e.id)).toEqual(['x', 'y', 'z']);
    expect(m.drawn).toBe(3);
  });

  it('leaves out a parent chain that loops after walking it once', () => {
    const loop = [makeTask({ id: 'x', listId: 'l', parentId: 'y', dueDate: '2026-03-02' }), makeTask({ id: 'y', listId: 'l', parentId: 'x', dueDate: '2026-03-03' })];
    expect(() => modelOf({ lists: raw.lists, tasks: [...tasks, ...loop] }, { showSubtasks: true })).not.toThrow();
  });
});
