// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { drawnTaskIds, focusAfterRemoval, neighbourIn, outlineOrder, stepTarget } from './nav-order';

// List l1: a (order 0) with subtasks a2 (order 1) and a1 (order 0), then b; list l2: c.
const model = buildWorkspaceModel(makeRaw({
  lists: [makeList({ id: 'l1' }), makeList({ id: 'l2', order: 1 })],
  tasks: [
    makeTask({ id: 'b', order: 1 }), makeTask({ id: 'a', order: 0 }),
    makeTask({ id: 'a2', parentId: 'a', order: 1 }), makeTask({ id: 'a1', parentId: 'a', order: 0 }),
    makeTask({ id: 'a1x', parentId: 'a1', order: 0 }),
    makeTask({ id: 'c', listId: 'l2' }),
  ],
}), { hasPin: false, unlocked: true });

describe('outline order', () => {
  it('walks the root list depth first, children by their order', () => {
    expect(outlineOrder(model, 'a1x')).toEqual(['a', 'a1', 'a1x', 'a2', 'b']);
    expect(outlineOrder(model, 'c')).toEqual(['c']);
    expect(outlineOrder(model, 'missing')).toEqual([]);
  });

  // Either end stays put; a task outside the order goes nowhere.
  it.each([
    ['next in the middle', 'a1x', 1, 'a2'],
    ['previous in the middle', 'a2', -1, 'a1x'],
    ['next on the last', 'b', 1, null],
    ['previous on the first', 'a', -1, null],
    ['a task not in the order', 'zz', 1, null],
  ] as const)('%s', (_label, id, step, expected) => {
    expect(neighbourIn(outlineOrder(model, 'a'), id, step)).toBe(expected);
  });
});

describe('drawn rows', () => {
  function page(html: string): HTMLElement {
    const root = document.createElement('div');
    root.innerHTML = html;
    return root;
  }

  it('reads main-area rows once each in document order, skipping side panels and outside rows', () => {
    const root = page(`
      <nav><div data-task="n"></div></nav>
      <main><div data-task="x"><span data-task="x"></span></div><aside><div data-task="p"></div></aside>
      <div class="app-panel"><div data-task="q"></div></div><div data-task="y"></div><div data-task-id="z"></div></main>`);
    expect(drawnTaskIds(root)).toEqual(['x', 'y', 'z']);
  });

  it('prefers the drawn order and falls back to the outline when the task is not drawn', () => {
    expect(stepTarget(['b', 'a'], () => outlineOrder(model, 'a'), 'a', -1)).toBe('b');
    expect(stepTarget(['b'], () => outlineOrder(model, 'a1'), 'a1', 1)).toBe('a1x');
    expect(stepTarget(['b', 'a'], () => [], 'a', 1)).toBeNull();
  });

  // Removing a parent skips its drawn subtasks; at the end focus goes back.
  it.each([
    ['next outside the subtree', ['a', 'a1', 'a2', 'b'], 'a', ['a', 'a1', 'a2'], 'b'],
    ['previous when nothing follows', ['b', 'a', 'a1'], 'a', ['a', 'a1'], 'b'],
    ['none when the subtree is everything', ['a', 'a1'], 'a', ['a', 'a1'], null],
    ['none when the task is not drawn', ['b'], 'a', ['a'], null],
  ] as const)('focus after removal: %s', (_label, drawn, id, subtree, expected) => {
    expect(focusAfterRemoval(drawn, id, new Set(subtree))).toBe(expected);
  });
});
