import { describe, expect, it } from 'vitest';
import {
  TOP_LEVEL, dragTransition, idleDrag, indicatorOf, pointerCandidate, sameCandidate,
  type DragLayout, type DragState, type DropCandidate,
} from './dnd-core';

// a
//   a1
//     a1x
//   a2
// b
const tree: DragLayout = {
  kind: 'tree',
  rows: [
    { id: 'a', depth: 0 }, { id: 'a1', depth: 1 }, { id: 'a1x', depth: 2 }, { id: 'a2', depth: 1 }, { id: 'b', depth: 0 },
  ],
};
const flat: DragLayout = { ...tree, nest: false } as DragLayout;
const board: DragLayout = { kind: 'targets', targets: ['todo', 'doing', 'done'], homeOf: () => 'todo' };
const spot = (target: string, offset: number, height = 30, whole = false) => ({ target, offset, height, whole });

describe('pointerCandidate', () => {
  // Thirds of a row decide before, into and after; nesting off halves it.
  it.each([
    ['top third of a row', tree, 'b', spot('a2', 5), { target: 'a2', position: 'before', depth: 1, valid: true }],
    ['middle third nests one deeper', tree, 'b', spot('a2', 15), { target: 'a2', position: 'into', depth: 2, valid: true }],
    ['bottom third', tree, 'b', spot('a2', 25), { target: 'a2', position: 'after', depth: 1, valid: true }],
    ['middle with nesting off', flat, 'b', spot('a2', 15), { target: 'a2', position: 'after', depth: 1, valid: true }],
    ['a row of no height', tree, 'b', spot('a2', 15, 0), { target: 'a2', position: 'before', depth: 1, valid: true }],
    ['its own sub-task', tree, 'a', spot('a1x', 15), {
      target: 'a1x', position: 'into', depth: 3, valid: false, reason: { key: 'dnd.invalidInto' },
    }],
    ['the row after its subtree', tree, 'a1', spot('a2', 5), { target: 'a2', position: 'before', depth: 1, valid: true }],
    ['the top-level strip from a nested row', tree, 'a1', spot(TOP_LEVEL, 5), {
      target: TOP_LEVEL, position: 'topLevel', depth: 0, valid: true,
    }],
    ['a whole-element target in a tree', tree, 'b', spot('a', 1, 30, true), { target: 'a', position: 'on', valid: true }],
    ['another column of a board', board, 'card', spot('done', 3), { target: 'done', position: 'on', valid: true }],
  ] as const)('offers %s', (_label, layout, source, where, expected) => {
    expect(pointerCandidate(layout, source, where)).toEqual(expected);
  });

  it.each([
    ['the source itself', tree, 'a2', spot('a2', 5)],
    ['a row not in the layout', tree, 'a2', spot('zz', 5)],
    ['the top-level strip from a top-level row', tree, 'b', spot(TOP_LEVEL, 5)],
    ['the top-level strip of a board', board, 'card', spot(TOP_LEVEL, 5)],
    ['the item\'s home column', board, 'card', spot('todo', 5)],
  ] as const)('offers nothing over %s', (_label, layout, source, where) => {
    expect(pointerCandidate(layout, source, where)).toBeNull();
  });

  it('lets the view refuse with its own reason', () => {
    const reason = { key: 'dnd.invalidViewOnly' };
    expect(pointerCandidate(board, 'card', spot('done', 3), () => reason)).toEqual({
      target: 'done', position: 'on', valid: false, reason,
    });
  });
});

describe('dragTransition', () => {
  const over: DropCandidate = { target: 'b', position: 'after', depth: 0, valid: true };
  const lifted: DragState = { status: 'lifted', source: 'a', driver: 'keyboard', over: null };
  it.each([
    ['a lift from idle', idleDrag, { type: 'lift', source: 'a', driver: 'keyboard' }, lifted, { type: 'lifted' }],
    ['a drop while idle', idleDrag, { type: 'drop' }, idleDrag, null],
    ['a second lift', lifted, { type: 'lift', source: 'b', driver: 'pointer' }, lifted, null],
    ['a move', lifted, { type: 'over', candidate: over }, { ...lifted, over }, { type: 'moved' }],
    ['a drop on a valid candidate', { ...lifted, over }, { type: 'drop' }, idleDrag, { type: 'dropped', source: 'a', candidate: over }],
    ['a drop on an invalid candidate', { ...lifted, over: { ...over, valid: false } }, { type: 'drop' }, idleDrag,
      { type: 'cancelled', source: 'a' }],
    ['a drop with no candidate', lifted, { type: 'drop' }, idleDrag, { type: 'cancelled', source: 'a' }],
    ['a cancel', { ...lifted, over }, { type: 'cancel' }, idleDrag, { type: 'cancelled', source: 'a' }],
  ] as const)('handles %s', (_label, state, event, next, effect) => {
    expect(dragTransition(state, event)).toEqual({ state: next, effect });
  });
});

describe('indicatorOf', () => {
  const reason = { key: 'x' };
  it.each([
    ['nothing', null, null],
    ['an invalid top-level strip', { target: TOP_LEVEL, position: 'topLevel', valid: false, reason }, { target: TOP_LEVEL, kind: 'topLevelInvalid', reason }],
    ['an invalid target', { target: 't', position: 'on', valid: false }, { target: 't', kind: 'targetInvalid' }],
    ['an invalid row', { target: 't', position: 'into', valid: false }, { target: 't', kind: 'invalid' }],
    ['a valid target', { target: 't', position: 'on', valid: true }, { target: 't', kind: 'target' }],
    ['a valid row', { target: 't', position: 'into', valid: true }, { target: 't', kind: 'into' }],
  ] as const)('shows %s', (_label, over, expected) => {
    expect(indicatorOf(over)).toEqual(expected);
  });
});

describe('sameCandidate', () => {
  const c: DropCandidate = { target: 'a', position: 'before', depth: 1, valid: true };
  it.each([
    ['the same fields', { ...c, reason: { key: 'other' } }, true],
    ['another depth', { ...c, depth: 2 }, false],
    ['another validity', { ...c, valid: false }, false],
    ['nothing', null, false],
  ] as const)('compares %s', (_label, other, same) => {
    expect(sameCandidate(c, other)).toBe(same);
  });
});
