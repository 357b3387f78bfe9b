import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { Task } from '../../core/records/records';
import { initialGrouping } from './board-grouping';
import { boardModel, boardMoveOf, columnPreset, shownCards, type BoardBy } from './board-model';

const NOW = '2026-03-11T10:00:00.000Z';
const byTitle = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

function build(tasks: Task[], grouping: BoardBy, showDone = false) {
  const model = buildWorkspaceModel(makeRaw({
    lists: [makeList({ id: 'l1' })], tasks,
    memberships: tasks.filter((t) => t.parentId === null).map((t, order) => ({ taskId: t.id, listId: 'l1', order })),
  }), { hasPin: false, unlocked: true });
  return boardModel({ model, now: NOW, scope: null, grouping, showDone, compareTitles: byTitle });
}

const columns = (m: ReturnType<typeof build>) => Object.fromEntries(m.columns.map((c) => [c.key, c.cards.map((t) => t.id)]));

const tasks = [
  makeTask({ id: 'do', importance: 'high', urgency: 'medium', status: 'in_progress' }),
  makeTask({ id: 'sch', importance: 'medium', urgency: 'low' }),
  makeTask({ id: 'del', importance: 'none', urgency: 'high' }),
  makeTask({ id: 'drop', importance: 'low', urgency: 'none' }),
  makeTask({ id: 'plain' }),
  makeTask({ id: 'done-do', importance: 'high', urgency: 'high', status: 'done' }),
  makeTask({ id: 'sub', parentId: 'do', importance: 'high', urgency: 'high' }),
];

describe('board columns', () => {
  it.each([
    ['status shows done cards always', 'status', false, { todo: ['sch', 'del', 'drop', 'plain'], wip: ['do'], done: ['done-do'] }],
    ['priority hides done cards', 'priority', false, { do: ['do'], schedule: ['sch'], delegate: ['del'], drop: ['drop'], none: ['plain'] }],
    ['priority with show done puts them after the open ones', 'priority', true, { do: ['do', 'done-do'], schedule: ['sch'], delegate: ['del'], drop: ['drop'], none: ['plain'] }],
    ['importance levels, high first', 'imp', false, { imp3: ['do'], imp2: ['sch'], imp1: ['drop'], imp0: ['del', 'plain'] }],
    ['urgency levels, high first', 'urg', false, { urg3: ['del'], urg2: ['do'], urg1: ['sch'], urg0: ['drop', 'plain'] }],
  ] as const)('%s', (_name, by, showDone, expected) => {
    const m = build(tasks, by, showDone);
    expect(columns(m)).toEqual(expected);
    // Top-level tasks only, done ones counted even while hidden.
    expect(m.total).toBe(6);
  });

  it('shows seven cards of nine and a link for the other two, all once expanded', () => {
    const nine = Array.from({ length: 9 }, (_, i) => makeTask({ id: `t${i}`, title: `t${i}` }));
    const [todo] = build(nine, 'status').columns;
    expect(todo && shownCards(todo, false)).toMatchObject({ more: 2, cards: { length: 7 } });
    expect(todo && shownCards(todo, true)).toMatchObject({ more: 0, cards: { length: 9 } });
  });
});

describe('board moves and presets', () => {
  it.each([
    ['status', 'wip', { kind: 'boardStatus', taskId: 't', status: 'in_progress' }, { status: 'in_progress' }],
    ['priority', 'delegate', { kind: 'quadrant', taskId: 't', quadrant: 'delegate' }, { importance: 'low', urgency: 'high' }],
    ['priority', 'none', { kind: 'quadrant', taskId: 't', quadrant: 'none' }, { importance: 'none', urgency: 'none' }],
    ['imp', 'imp2', { kind: 'boardLevel', taskId: 't', field: 'importance', level: 'medium' }, { importance: 'medium' }],
    ['urg', 'urg0', { kind: 'boardLevel', taskId: 't', field: 'urgency', level: 'none' }, { urgency: 'none' }],
    ['status', 'imp2', null, {}],
    ['imp', 'imp9', null, {}],
  ] as const)('%s column %s', (by, key, move, preset) => {
    expect(boardMoveOf(by, 't', key)).toEqual(move);
    expect(columnPreset(by, key)).toEqual(preset);
  });

  it.each([
    ['a stored priority grouping applies', 'priority', undefined, 'priority'],
    ['a route asking for status does not stop it', 'urg', 'status', 'urg'],
    ['a route asking for another grouping wins', 'priority', 'importance', null],
    ['stored status changes nothing', 'status', undefined, null],
    ['a stored value of the wrong type is ignored', 7, undefined, null],
    ['an unknown stored grouping is ignored', 'colour', undefined, null],
  ] as const)('first mount: %s', (_name, stored, route, expected) => {
    expect(initialGrouping(stored, route)).toBe(expected);
  });
});
