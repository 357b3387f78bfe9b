import { describe, expect, it } from 'vitest';
import type { AnyCommandDef } from '../definitions';
import { makeSnapshot, makeTask, sequentialIds } from '../testing/fixtures';
import { checkViewMove, VIEW_COMMANDS } from './view-commands';
import type { ViewMove } from './view-moves';

const NOW = '2026-03-10T15:00:00.000Z';
const move = VIEW_COMMANDS['view.move'] as AnyCommandDef;
const toggle = VIEW_COMMANDS['view.toggleDone'] as AnyCommandDef;
const toast = { key: 'mx.moved', params: { title: 'T', q: 'Do now' } };
const plan = (tasks: Parameters<typeof makeSnapshot>[0]['tasks'], m: ViewMove) =>
  move.run(makeSnapshot({ tasks }), { move: m, weekInfo: { first: 8 }, toast }, NOW, sequentialIds());

describe('view.move plans', () => {
  it('writes one guarded update, names its undo after the toast and expects the written values', () => {
    const task = makeTask({ id: 't', importance: 'high', urgency: 'low', updatedAt: '2026-03-01T00:00:00.000Z' });
    const r = plan([task], { kind: 'quadrant', taskId: 't', quadrant: 'do' });
    expect(r.writes).toEqual([{ kind: 'task.update', id: 't', patch: { importance: 'high', urgency: 'high' }, guard: '2026-03-01T00:00:00.000Z' }]);
    expect(r.patches).toEqual([{ entity: 'task', id: 't', patch: { importance: 'high', urgency: 'high' } }]);
    expect(r.undo).toMatchObject({
      labelKey: 'mx.moved', labelParams: toast.params,
      inverse: [{ kind: 'task.update', id: 't', patch: { importance: 'high', urgency: 'low' } }, { kind: 'event.retract' }],
      fieldExpectations: [{ entity: 'task', id: 't', field: 'importance', written: 'high' }, { entity: 'task', id: 't', field: 'urgency', written: 'high' }],
    });
    expect(move.undoIcon?.({ move: { kind: 'quadrant', taskId: 't', quadrant: 'do' }, weekInfo: { first: 1 }, toast })).toBe('field.priority');
  });

  // A status move keeps the status command's own undo label whenever done is involved.
  it.each<[string, 'todo' | 'in_progress' | 'done', 'todo' | 'in_progress' | 'done', string | null]>([
    ['to in progress', 'todo', 'in_progress', 'mx.moved'],
    ['to done', 'todo', 'done', 'own'],
    ['out of done', 'done', 'todo', 'own'],
  ])('a board status move %s', (_label, from, to, label) => {
    const r = plan([makeTask({ id: 't', status: from })], { kind: 'boardStatus', taskId: 't', status: to });
    expect(r.writes.length).toBeGreaterThan(0);
    expect(r.undo).toBeDefined();
    if (label === 'own') expect(r.undo?.labelKey).not.toBe('mx.moved');
    else expect(r.undo?.labelKey).toBe(label);
  });

  it('plans nothing for a refused move', () => {
    const r = plan([makeTask({ id: 't', dueDate: '2026-03-11' })], { kind: 'calendarDay', taskId: 't', date: '2026-03-11' });
    expect(r).toMatchObject({ patches: [], writes: [], events: [] });
  });

  it('dry-runs a move without writing: null when it applies, else the reason', () => {
    const snapshot = makeSnapshot({ tasks: [makeTask({ id: 't' })] });
    expect(checkViewMove(snapshot, { kind: 'calendarDay', taskId: 't', date: '2026-03-12' }, { first: 1 }, new Date(NOW))).toBeNull();
    expect(checkViewMove(snapshot, { kind: 'calendarDay', taskId: 'gone', date: '2026-03-12' }, { first: 1 }, new Date(NOW))).toBe('notFound');
  });

  it('refuses malformed arguments', () => {
    expect(() => move.run(makeSnapshot({}), { move: { kind: 'quadrant' }, weekInfo: { first: 1 }, toast }, NOW, sequentialIds())).toThrow('view.move: invalid input');
  });
});

describe('view.toggleDone', () => {
  it.each([['todo', 'done'], ['done', 'todo'], ['in_progress', 'done']] as const)('turns %s into %s', (from, to) => {
    const r = toggle.run(makeSnapshot({ tasks: [makeTask({ id: 't', status: from })] }), { taskId: 't' }, NOW, sequentialIds());
    expect(r.patches.find((p) => p.id === 't')?.patch).toMatchObject({ status: to });
    expect(toggle.undoIcon?.({ taskId: 't' })).toBe('act.check');
  });
});
