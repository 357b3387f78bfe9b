import { describe, expect, it } from 'vitest';
import { indentTarget, moveInOutline, moveSibling, outdentTarget } from './outline';
import { t } from './test-fixtures';

// A(0) ─┬ A1(0) ─ A1a(0)
//       └ A2(1)
// B(1)
// C(2)
const outline = () => [
  t('A', { order: 0 }),
  t('A1', { parentId: 'A', order: 0 }),
  t('A1a', { parentId: 'A1', order: 0 }),
  t('A2', { parentId: 'A', order: 1 }),
  t('B', { order: 1 }),
  t('C', { order: 2 }),
  t('Z', { order: 0, deletedAt: '2025-01-01T00:00:00.000Z' }),
];

describe('moveInOutline', () => {
  it('refuses dropping into its own grandchild, after itself, an unknown task or target', () => {
    expect(moveInOutline(outline(), 'A', 'A1a', 'into')).toBeNull();
    expect(moveInOutline(outline(), 'A', 'A1', 'before')).toBeNull();
    expect(moveInOutline(outline(), 'A', 'A', 'after')).toBeNull();
    expect(moveInOutline(outline(), 'nope', 'B', 'after')).toBeNull();
    expect(moveInOutline(outline(), 'B', 'nope', 'after')).toBeNull();
    expect(moveInOutline(outline(), 'B', 'Z', 'after')).toBeNull();
  });

  it('refuses a drop where the task already stands', () => {
    expect(moveInOutline(outline(), 'B', 'A', 'after')).toBeNull();
    expect(moveInOutline(outline(), 'B', 'C', 'before')).toBeNull();
    expect(moveInOutline(outline(), 'C', null, 'root')).toBeNull();
    expect(moveInOutline(outline(), 'A2', 'A', 'into')).toBeNull();
  });

  it('moves before a sibling and renumbers every sibling', () => {
    expect(moveInOutline(outline(), 'C', 'A', 'before')).toEqual({
      draggedParentId: null,
      updates: [
        { id: 'C', parentId: null, order: 0 },
        { id: 'A', parentId: null, order: 1 },
        { id: 'B', parentId: null, order: 2 },
      ],
    });
  });

  it('moves into another parent, last, and renumbers the old siblings', () => {
    expect(moveInOutline(outline(), 'A1', 'B', 'into')).toEqual({
      draggedParentId: 'B',
      updates: [
        { id: 'A1', parentId: 'B', order: 0 },
        { id: 'A2', parentId: 'A', order: 0 },
      ],
    });
  });

  it('moves to the root, last', () => {
    expect(moveInOutline(outline(), 'A1a', null, 'root')).toEqual({
      draggedParentId: null,
      updates: [
        { id: 'A', parentId: null, order: 0 },
        { id: 'B', parentId: null, order: 1 },
        { id: 'C', parentId: null, order: 2 },
        { id: 'A1a', parentId: null, order: 3 },
      ],
    });
  });

  it('moves after a target in another parent', () => {
    expect(moveInOutline(outline(), 'C', 'A1', 'after')?.updates).toEqual([
      { id: 'A1', parentId: 'A', order: 0 },
      { id: 'C', parentId: 'A', order: 1 },
      { id: 'A2', parentId: 'A', order: 2 },
      { id: 'A', parentId: null, order: 0 },
      { id: 'B', parentId: null, order: 1 },
    ]);
  });

  it('renumbers gaps in stored orders', () => {
    const gappy = [t('a', { order: 0 }), t('b', { order: 5 }), t('c', { order: 9 })];
    expect(moveInOutline(gappy, 'c', 'b', 'before')?.updates).toEqual([
      { id: 'a', parentId: null, order: 0 },
      { id: 'c', parentId: null, order: 1 },
      { id: 'b', parentId: null, order: 2 },
    ]);
    // Where the task already stands, but the orders had gaps: the renumbering is the change.
    expect(moveInOutline(gappy, 'c', 'b', 'after')).not.toBeNull();
  });
});

describe('move up and down, indent, outdent', () => {
  it('moves up and down among siblings; none there → null', () => {
    expect(moveSibling(outline(), 'B', 'up')?.updates.map((u) => u.id)).toEqual(['B', 'A', 'C']);
    expect(moveSibling(outline(), 'B', 'down')?.updates.map((u) => u.id)).toEqual(['A', 'C', 'B']);
    expect(moveSibling(outline(), 'A', 'up')).toBeNull();
    expect(moveSibling(outline(), 'C', 'down')).toBeNull();
    expect(moveSibling(outline(), 'A1a', 'down')).toBeNull();
  });

  it('indents into the previous sibling; the first child is refused', () => {
    expect(indentTarget(outline(), 'A2')).toEqual({
      draggedParentId: 'A1',
      updates: [
        { id: 'A1a', parentId: 'A1', order: 0 },
        { id: 'A2', parentId: 'A1', order: 1 },
        { id: 'A1', parentId: 'A', order: 0 },
      ],
    });
    expect(indentTarget(outline(), 'A1')).toBeNull();
    expect(indentTarget(outline(), 'A')).toBeNull();
  });

  it('outdents after the parent; a root is refused', () => {
    expect(outdentTarget(outline(), 'A1')?.updates).toEqual([
      { id: 'A', parentId: null, order: 0 },
      { id: 'A1', parentId: null, order: 1 },
      { id: 'B', parentId: null, order: 2 },
      { id: 'C', parentId: null, order: 3 },
      { id: 'A2', parentId: 'A', order: 0 },
    ]);
    expect(outdentTarget(outline(), 'B')).toBeNull();
  });
});
