// @vitest-environment jsdom
// Long lists on a real store: the upcoming view, the results page, the list
// page and a matrix quadrant render a window of their rows, arrows walk past
// the window's edge onto rows rendered on demand, and the focused row and the
// panel's task stay rendered; on the list page a row out of the first window
// moves and renames, and a window move renders only the rows entering it.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { localDateOf } from '../../core/calendar/zone';
import { WindowTree } from '../../shell/mount-window';
import type * as MetaLine from '../../ui/kit/meta-line';
import { runViewCommand } from './view-actions';

// Every task row's render works out its meta line once: the ids seen while
// counting are the rows that rendered.
const rowRenders = vi.hoisted(() => ({ counting: false, ids: [] as string[] }));
vi.mock('../../ui/kit/meta-line', async (importActual) => {
  const real = await importActual<typeof MetaLine>();
  const metaFactsOf: typeof real.metaFactsOf = (row, extra) => {
    if (rowRenders.counting) rowRenders.ids.push((row as { readonly id?: string }).id ?? '');
    return real.metaFactsOf(row, extra);
  };
  return { ...real, metaFactsOf };
});

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const COUNT = 300;
const today = localDateOf(new Date().toISOString());
const idOf = (n: number) => `t${String(n).padStart(3, '0')}`;
const seedOf = (level: 'high' | 'none'): WriteOp[] => [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  ...Array.from({ length: COUNT }, (_, i): WriteOp[] => [
    { kind: 'task.insert', row: { id: idOf(i), listId: 'home', title: `Task ${String(i).padStart(3, '0')}`, order: i, dueDate: today, importance: level, urgency: level } },
    { kind: 'task.setLists', taskId: idOf(i), listIds: ['home'] },
  ]).flat(),
];
const seed = seedOf('high');

const renderedIds = () => [...document.querySelectorAll<HTMLElement>('[role=treeitem][data-task-id]')].map((e) => e.dataset.taskId);
const rowEl = (n: number) => document.getElementById(`task-${idOf(n)}`);

/** The ids of the task rows that rendered while `run` ran. */
async function rowsRenderedBy(run: () => Promise<void> | void): Promise<string[]> {
  rowRenders.ids = [];
  rowRenders.counting = true;
  try {
    await run();
  } finally {
    rowRenders.counting = false;
  }
  return [...rowRenders.ids].sort();
}

/** The last row of the first rendered run: the window's lower edge. */
function windowEdge(): number {
  const ids = renderedIds();
  let n = 0;
  while (ids.includes(idOf(n + 1))) n += 1;
  return n;
}

describe('long lists', { timeout: 90_000 }, () => {
  const store = appsOnStore();

  async function open(route: Record<string, string>, ops = seed) {
    const w = await store.open(ops);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate(route as never));
    await screen.findByRole('heading', { level: 1 }, { timeout: 30_000 });
    await waitFor(() => expect(rowEl(0)).not.toBeNull());
    return w;
  }

  /** Walks down from the window's edge and checks each step lands on a row, focused and rendered. */
  function walkPastEdge() {
    const rendered = renderedIds().length;
    expect(rendered).toBeGreaterThan(0);
    expect(rendered).toBeLessThan(COUNT / 2);
    expect(document.querySelector('.virt-spacer')).not.toBeNull();
    const edge = windowEdge();
    expect(rowEl(edge + 1)).toBeNull();
    act(() => rowEl(edge)?.focus());
    for (let step = 1; step <= 3; step += 1) {
      fireEvent.keyDown(document.activeElement as Element, { key: 'ArrowDown' });
      expect(document.activeElement?.id).toBe(`task-${idOf(edge + step)}`);
    }
    fireEvent.keyDown(document.activeElement as Element, { key: 'ArrowUp' });
    expect(document.activeElement?.id).toBe(`task-${idOf(edge + 2)}`);
    expect(renderedIds().length).toBeLessThan(COUNT / 2);
  }

  it('the upcoming view windows a long bucket and keeps the panel\'s task rendered', async () => {
    const w = await open({ view: 'upcoming' });
    expect(screen.getByRole('treeitem', { name: /Today/ })).toBeTruthy();
    walkPastEdge();
    act(() => w.app.router.openTask(idOf(COUNT - 10)));
    await waitFor(() => expect(rowEl(COUNT - 10)).not.toBeNull());
    expect(rowEl(COUNT - 20)).toBeNull();
    // A row whose menu is open stays rendered for the menu's anchor.
    act(() => w.app.ui.patch({ overlay: { type: 'menu', menu: 'row', anchor: 'anchor-rowmenu', arg: idOf(COUNT - 30) } }));
    await waitFor(() => expect(rowEl(COUNT - 30)).not.toBeNull());
  });

  it('the matrix windows a long quadrant; End and arrows reach cards out of view, an open menu keeps its card', async () => {
    const w = await open({ view: 'matrix' });
    const quadrant = await screen.findByRole('region', { name: 'Do now' });
    expect(quadrant.querySelectorAll('[role=treeitem]').length).toBeLessThan(COUNT / 2);
    walkPastEdge();
    fireEvent.keyDown(document.activeElement as Element, { key: 'End' });
    expect(document.activeElement?.id).toBe(`task-${idOf(COUNT - 1)}`);
    fireEvent.keyDown(document.activeElement as Element, { key: 'ArrowUp' });
    expect(document.activeElement?.id).toBe(`task-${idOf(COUNT - 2)}`);
    fireEvent.keyDown(document.activeElement as Element, { key: 'Home' });
    expect(document.activeElement?.id).toBe(`task-${idOf(0)}`);
    expect(renderedIds().length).toBeLessThan(COUNT / 2);
    // A card whose menu is open stays rendered for the menu's anchor, far from focus.
    act(() => w.app.ui.patch({ overlay: { type: 'menu', menu: 'mxrow', anchor: 'anchor-rowmenu', arg: idOf(COUNT - 40) } }));
    await waitFor(() => expect(rowEl(COUNT - 40)).not.toBeNull());
  });

  it('the matrix windows a long tray of tasks without priority, arrows walking past its edge', async () => {
    await open({ view: 'matrix' }, seedOf('none'));
    expect(document.querySelector('#mx-tray-rows .virt-spacer')).not.toBeNull();
    walkPastEdge();
  });

  it('the results page windows a long group and keeps the focused row when the list changes', async () => {
    const w = await open({ view: 'workspace', list: 'all' });
    walkPastEdge();
    const focused = document.activeElement;
    await act(() => runViewCommand(w.app, 'task.edit', { taskId: idOf(COUNT - 1), field: 'title', value: 'Task last' }));
    await waitFor(async () => expect(await w.executor.select('SELECT title FROM tasks WHERE id = $1', [idOf(COUNT - 1)])).toEqual([{ title: 'Task last' }]));
    expect(document.activeElement).toBe(focused);
    expect(focused?.isConnected).toBe(true);
  });

  it('the list page windows its rows, and a row past the first window moves by key and renames', async () => {
    const w = await open({ view: 'workspace', list: 'home' });
    walkPastEdge();
    const id = document.activeElement?.getAttribute('data-task-id') ?? '';
    const at = Number(id.slice(1));
    const orderOf = async (taskId: string) =>
      Number((await w.executor.select('SELECT "order" AS at FROM task_lists WHERE task_id = $1 AND list_id = $2', [taskId, 'home']))[0]?.at);
    const before = await orderOf(id);
    fireEvent.keyDown(document.activeElement as Element, { key: 'ArrowDown', code: 'ArrowDown', altKey: true });
    await waitFor(async () => expect(await orderOf(id)).toBeGreaterThan(before));
    // The moved row stays drawn and focused in its new place.
    await waitFor(() => expect(document.activeElement?.getAttribute('aria-posinset')).toBe(String(at + 2)));
    expect(document.activeElement?.id).toBe(`task-${id}`);
    fireEvent.keyDown(document.activeElement as Element, { key: 'F2', code: 'F2' });
    const field = await screen.findByRole('textbox', { name: 'Rename' });
    fireEvent.change(field, { target: { value: 'Renamed far row' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(async () => expect(await w.executor.select('SELECT title FROM tasks WHERE id = $1', [id])).toEqual([{ title: 'Renamed far row' }]));
    expect(renderedIds().length).toBeLessThan(COUNT / 2);
  });

  // The window moves once a block of 50 rows (52 px each without layout):
  // a shorter scroll renders no row, a longer one only the rows entering.
  it('the list page renders only the rows entering the window when it moves', async () => {
    await open({ view: 'workspace', list: 'home' });
    const tree = rowEl(0)?.closest<HTMLElement>('[role=tree]');
    // Without style sheets the tree's parent is the scroller the window follows;
    // without layout the tree's top stays put unless it moves with the scroll.
    const scroller = tree?.parentElement as HTMLElement;
    vi.spyOn(tree as HTMLElement, 'getBoundingClientRect').mockImplementation(() => new DOMRect(0, -scroller.scrollTop, 0, 0));
    const scrollTo = (top: number) => act(() => {
      scroller.scrollTop = top;
      scroller.dispatchEvent(new Event('scroll'));
    });
    const before = renderedIds();
    const held = await rowsRenderedBy(async () => {
      scrollTo(200);
      await act(() => new Promise<void>((done) => { requestAnimationFrame(() => setTimeout(done, 20)); }));
    });
    expect([held, renderedIds()]).toEqual([[], before]);
    await rowsRenderedBy(async () => {
      scrollTo(52 * 50);
      await waitFor(() => expect(renderedIds()).not.toEqual(before));
    });
    const entering = renderedIds().filter((id) => !before.includes(id));
    expect(entering.length).toBeGreaterThan(0);
    expect(entering.length).toBeLessThanOrEqual(50);
    expect([...rowRenders.ids].sort()).toEqual([...entering].sort());
  });

  it('a drag over the list page renders only the rows that show the drop', async () => {
    await open({ view: 'workspace', list: 'home' });
    const data = { effectAllowed: '', dropEffect: '', setData: () => {}, getData: () => '', setDragImage: () => {}, types: [] };
    const showingDrop = () => [...document.querySelectorAll<HTMLElement>('[role=treeitem][data-task-id]')]
      .filter((e) => e.matches('.is-drop-into, .is-drop-invalid') || e.querySelector(':scope > .drop-line') !== null)
      .map((e) => e.dataset.taskId ?? '');
    fireEvent.dragStart(rowEl(3) as HTMLElement, { dataTransfer: data });
    await waitFor(() => expect(rowEl(3)?.classList.contains('is-dragging')).toBe(true));
    expect(showingDrop()).toEqual([]);
    const rendered = await rowsRenderedBy(async () => {
      fireEvent.dragOver(rowEl(6) as HTMLElement, { dataTransfer: data });
      await waitFor(() => expect(showingDrop()).not.toEqual([]));
    });
    expect(rendered).toEqual(showingDrop().sort());
    fireEvent.dragEnd(rowEl(3) as HTMLElement, { dataTransfer: data });
  });
});
