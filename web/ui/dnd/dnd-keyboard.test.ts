import { describe, expect, it } from 'vitest';
import type { CanDrop, TreeRow } from './dnd-core';
import { placementAt, targetsKeyStep, treeKeyContext, treeKeyDepth, treeKeyVertical, treePosition } from './dnd-keyboard';

const rows = (spec: string): TreeRow[] =>
  spec.split(' ').map((s) => ({ id: s.replace(/^\.+/, ''), depth: s.length - s.replace(/^\.+/, '').length }));

// a, with children a1 and a2, then b and c at the top level.
const outline = rows('a .a1 .a2 b c');

describe('placementAt', () => {
  const rest = rows('a .a1 ..x b');
  it.each([
    ['before the row after at its depth', 3, 0, { target: 'b', position: 'before' }],
    ['into the row before, one deeper', 3, 3, { target: 'x', position: 'into' }],
    ['after the row before at its depth', 3, 2, { target: 'x', position: 'after' }],
    ['after the nearest earlier row of that depth', 3, 1, { target: 'a1', position: 'after' }],
    ['at the very end, at top level', 4, 0, { target: 'b', position: 'after' }],
  ] as const)('places %s', (_label, slot, depth, expected) => {
    expect(placementAt(rest, slot, depth)).toMatchObject({ ...expected, depth, valid: true });
  });

  it('offers no nesting when nesting is off', () => {
    expect(placementAt(rest, 3, 3, false)).toBeNull();
  });
});

describe('keyboard moves in a tree', () => {
  it('walks down past the subtree and clears the candidate back at the origin', () => {
    const ctx = treeKeyContext(outline, 'b', true);
    if (!ctx) throw new Error('b is in the outline');
    const down = treeKeyVertical(ctx, ctx.origin, 1);
    expect(down).toMatchObject({ moved: true, spot: { slot: 4, depth: 0 }, candidate: { target: 'c', position: 'after' } });
    if (!down.moved) return;
    const back = treeKeyVertical(ctx, down.spot, -1);
    expect(back).toEqual({ moved: true, spot: ctx.origin, candidate: null });
  });

  it('moves up between two children, taking the shallowest depth the slot allows', () => {
    const ctx = treeKeyContext(outline, 'b', true);
    if (!ctx) throw new Error('b is in the outline');
    // Slot 2 lies between a1 and a2, so depth 0 is clamped up to 1.
    const up = treeKeyVertical(ctx, ctx.origin, -1);
    expect(up).toMatchObject({ moved: true, spot: { slot: 2, depth: 1 }, candidate: { target: 'a2', position: 'before' } });
  });

  it('stays put at the last slot', () => {
    const ctx = treeKeyContext(outline, 'c', true);
    if (!ctx) throw new Error('c is in the outline');
    expect(treeKeyVertical(ctx, ctx.origin, 1)).toEqual({ moved: false, refusal: null });
  });

  it('reports the first refusal when the view refuses every slot', () => {
    const first = { key: 'r1' };
    let calls = 0;
    const refuseAll: CanDrop = () => (calls++ === 0 ? first : { key: 'r2' });
    const ctx = treeKeyContext(outline, 'a', true, refuseAll);
    if (!ctx) throw new Error('a is in the outline');
    expect(treeKeyVertical(ctx, ctx.origin, 1)).toEqual({ moved: false, refusal: first });
  });

  it('nests into the row above and moves back out', () => {
    const ctx = treeKeyContext(outline, 'b', true);
    if (!ctx) throw new Error('b is in the outline');
    const inward = treeKeyDepth(ctx, ctx.origin, 'in');
    expect(inward).toMatchObject({ moved: true, spot: { slot: 3, depth: 2 }, candidate: { target: 'a2', position: 'into' } });
    if (!inward.moved) return;
    expect(treeKeyDepth(ctx, inward.spot, 'out')).toMatchObject({
      moved: true, spot: { slot: 3, depth: 1 }, candidate: { target: 'a2', position: 'after' },
    });
    expect(treeKeyDepth(ctx, ctx.origin, 'out')).toEqual({ moved: false, refusal: null });
  });

  it('announces the view\'s reason when nesting is refused, and ignores depth keys with nesting off', () => {
    const ctx = treeKeyContext(outline, 'b', true, () => ({ key: 'dnd.invalidViewOnly' }));
    if (!ctx) throw new Error('b is in the outline');
    expect(treeKeyDepth(ctx, ctx.origin, 'in')).toEqual({ moved: false, refusal: { key: 'dnd.invalidViewOnly' } });
    const flat = treeKeyContext(outline, 'b', false);
    if (!flat) throw new Error('b is in the outline');
    expect(treeKeyDepth(flat, flat.origin, 'in')).toEqual({ moved: false, refusal: null });
  });
});

describe('treePosition', () => {
  const rest = rows('a .a1 .a2 b c');
  it.each([
    ['first at the top level', 0, 0, { n: 1, total: 4, parent: null }],
    ['between b and c', 4, 0, { n: 3, total: 4, parent: null }],
    ['last child of a', 3, 1, { n: 3, total: 3, parent: 'a' }],
    ['first child of a', 1, 1, { n: 1, total: 3, parent: 'a' }],
  ] as const)('counts %s', (_label, slot, depth, expected) => {
    expect(treePosition(rest, { slot, depth })).toEqual(expected);
  });
});

describe('targetsKeyStep', () => {
  const targets = ['todo', 'doing', 'review', 'done'];
  it.each([
    ['the next target', 0, 1, null, { moved: true, spot: 1, candidate: { target: 'doing', position: 'on', valid: true } }],
    ['back to the home target clears', 2, -1, null, { moved: true, spot: 1, candidate: null }],
    ['past a refused target', 1, 1, 'review', { moved: true, spot: 3, candidate: { target: 'done', position: 'on', valid: true } }],
    ['off the end', 3, 1, null, { moved: false, refusal: null }],
    ['nothing valid', 1, 1, 'all', { moved: false, refusal: { key: 'no' } }],
  ] as const)('steps to %s', (_label, from, step, refused, expected) => {
    const canDrop: CanDrop = (_s, c) => (refused === 'all' || c.target === refused ? { key: 'no' } : null);
    const home = from === 2 ? 1 : 0;
    expect(targetsKeyStep({ targets, home, source: 'card', canDrop }, from, step)).toEqual(expected);
  });
});
