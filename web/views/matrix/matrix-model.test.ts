import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { Level } from '../../core/levels';
import type { Task } from '../../core/records/records';
import { applyQuadrant, matrixModel, quadrantMoveNote, type MatrixTarget } from './matrix-model';
import { pickerStep } from './QuadrantPicker';

const NOW = '2026-03-11T10:00:00.000Z';
const byTitle = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const text = (axis: 'imp' | 'urg', level: Level) => `${axis}:${level}`;

function build(tasks: Task[], showDone = false) {
  const model = buildWorkspaceModel(makeRaw({
    lists: [makeList({ id: 'l1' })], tasks,
    memberships: tasks.filter((t) => t.parentId === null).map((t, order) => ({ taskId: t.id, listId: 'l1', order })),
  }), { hasPin: false, unlocked: true });
  return matrixModel({ model, now: NOW, scope: null, showDone, compareTitles: byTitle });
}

describe('applyQuadrant and the move note', () => {
  // [importance, urgency, target, importance after, urgency after, note key]
  it.each([
    ['medium', 'low', 'delegate', 'low', 'high', 'mx.levels'],
    ['high', 'none', 'do', 'high', 'high', 'mx.urgChanged'],
    ['none', 'none', 'drop', 'low', 'low', 'mx.levels'],
    ['none', 'none', 'schedule', 'high', 'low', 'mx.levels'],
    ['medium', 'high', 'delegate', 'low', 'high', 'mx.impChanged'],
    ['low', 'medium', 'drop', 'low', 'low', 'mx.urgChanged'],
    ['high', 'high', 'none', 'none', 'none', 'mx.cleared'],
  ] as const)('%s/%s to %s gives %s/%s (%s)', (importance, urgency, target, imp, urg, key) => {
    expect(applyQuadrant({ importance, urgency }, target as MatrixTarget)).toEqual({ importance: imp, urgency: urg });
    expect(quadrantMoveNote({ title: 'T', importance, urgency }, target as MatrixTarget, text).key).toBe(key);
  });

  it('names the levels before and after', () => {
    expect(quadrantMoveNote({ title: 'T', importance: 'high', urgency: 'none' }, 'do', text).params)
      .toEqual({ from: 'urg:none', to: 'urg:high', imp: 'imp:high' });
    expect(quadrantMoveNote({ title: 'T', importance: 'medium', urgency: 'high' }, 'drop', text))
      .toEqual({ key: 'mx.levels', params: { imp: 'imp:low', urg: 'urg:low' } });
  });
});

describe('matrix model', () => {
  const tasks = [
    makeTask({ id: 'sched', importance: 'medium', urgency: 'low' }),
    makeTask({ id: 'do-late', importance: 'high', urgency: 'high', dueDate: '2026-03-20' }),
    makeTask({ id: 'do-soon', importance: 'high', urgency: 'high', dueDate: '2026-03-12' }),
    makeTask({ id: 'do-done', importance: 'high', urgency: 'high', status: 'done' }),
    makeTask({ id: 'tray', title: 'b' }),
    makeTask({ id: 'tray2', title: 'a' }),
    makeTask({ id: 'tray-done', status: 'done' }),
    makeTask({ id: 'sub', parentId: 'sched', importance: 'high', urgency: 'high' }),
  ];

  it.each([
    ['without show done', false, ['do-soon', 'do-late'], 2],
    ['with show done: done rows after the open ones', true, ['do-soon', 'do-late', 'do-done'], 2],
  ] as const)('sorts quadrants %s', (_name, showDone, doRows, doCount) => {
    const m = build(tasks, showDone);
    const q = Object.fromEntries(m.quadrants.map((x) => [x.key, x.rows.map((r) => r.task.id)]));
    expect(q).toEqual({ do: doRows, schedule: ['sched'], delegate: [], drop: [] });
    expect(m.quadrants[0]?.count).toBe(doCount);
    // A done task without priority never shows, not even in the tray.
    expect(m.tray.map((r) => r.task.id)).toEqual(['tray2', 'tray']);
    expect(m).toMatchObject({ trayCount: 2, noneYet: false });
  });

  it('opens the tray by itself when nothing has a priority yet', () => {
    expect(build([makeTask({ id: 'a' }), makeTask({ id: 'b' })])).toMatchObject({ noneYet: true, trayCount: 2 });
    expect(build([])).toMatchObject({ noneYet: false, trayCount: 0 });
  });
});

describe('tray picker grid', () => {
  // Cells: 0 do, 1 schedule / 2 delegate, 3 drop.
  it.each([
    [0, 'next', 1], [1, 'next', 1], [1, 'prev', 0], [0, 'down', 2], [3, 'up', 1], [2, 'down', 2], [3, 'prev', 2],
  ] as const)('from %i, %s reaches %i', (at, verb, to) => {
    expect(pickerStep(at, verb)).toBe(to);
  });
});
