// @vitest-environment jsdom
// The upcoming, board and matrix views on a real store: bucket heads fold by
// keyboard, the board lifts a card by keyboard into another column, and the
// tray's picker sets a priority; each change is read back from SQLite and undone.
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { installPointerEvent } from '../../ui/interaction/pointer-event.test-support';
import { AppRoot } from '../../app/AppRoot';
import type { Route } from '../../app/routing/route';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { addDays } from '../../core/calendar/local-date';
import { localDateOf } from '../../core/calendar/zone';
import { WindowTree } from '../../shell/mount-window';
import type { SqlExecutor } from '../../store/executor';
import { writeViewPrefs } from '../../store/view-prefs';

installPointerEvent();
afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const today = localDateOf(new Date().toISOString());
const task = (id: string, title: string, extra: Record<string, unknown> = {}): WriteOp[] => [
  { kind: 'task.insert', row: { id, listId: 'home', title, order: 0, ...extra } },
  { kind: 'task.setLists', taskId: id, listIds: ['home'] },
];
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  ...task('late', 'File taxes', { dueDate: addDays(today, -2), importance: 'high', urgency: 'high' }),
  ...task('now', 'Call mum', { dueDate: today }),
  ...task('soon', 'Book dentist', { dueDate: addDays(today, 1), status: 'in_progress' }),
  ...task('loose', 'Sort photos'),
];

describe('planning views', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  async function open(view: 'upcoming' | 'board' | 'matrix' | 'calendar' | 'timeline' | 'workspace', prefs?: Record<string, unknown>) {
    const w = await store.open(seed);
    if (prefs) writeViewPrefs(w.app.platform.storage, w.app.source.id, view, prefs);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    // Each of these views opens without options except the calendar, which needs its period and date.
    const route = (view === 'calendar' ? { view, options: { calendar: { period: 'month', date: today } } } : { view }) as Route;
    act(() => w.app.router.navigate(route));
    // The view's code loads on first use, which takes a while on a busy machine.
    await screen.findByRole('heading', { level: 1 }, { timeout: 30_000 });
    return w;
  }
  const taskRow = async (executor: SqlExecutor, id: string) =>
    (await executor.select('SELECT status, importance, urgency, due_date FROM tasks WHERE id = $1', [id]))[0] as Record<string, unknown>;

  it('folds and opens buckets from their heads, and reads stored options of the wrong type as defaults', async () => {
    await open('upcoming', { upClosed: 'all', noneOpen: 'yes', showDone: 3 });
    const overdue = await screen.findByRole('treeitem', { name: /Overdue/ });
    expect([...document.querySelectorAll<HTMLElement>('[role=treeitem][aria-level="1"]')].map((h) => h.dataset.bucket)).toEqual(['overdue', 'today', 'tomorrow', 'none']);
    // "No date" starts folded; the broken stored values changed nothing else.
    expect(screen.getByRole('treeitem', { name: /No date/ }).getAttribute('aria-expanded')).toBe('false');
    expect(screen.getByRole('treeitem', { name: 'File taxes' })).toBeTruthy();

    act(() => overdue.focus());
    fireEvent.keyDown(overdue, { key: 'ArrowDown' });
    expect(document.activeElement?.getAttribute('aria-label')).toBe('File taxes');
    fireEvent.keyDown(document.activeElement as Element, { key: 'ArrowUp' });
    expect(document.activeElement).toBe(overdue);
    fireEvent.keyDown(overdue, { key: 'ArrowLeft' });
    await waitFor(() => expect(overdue.getAttribute('aria-expanded')).toBe('false'));
    expect(screen.queryByRole('treeitem', { name: 'File taxes' })).toBeNull();
    // Folded, Down skips to the next head.
    fireEvent.keyDown(overdue, { key: 'ArrowDown' });
    expect(document.activeElement?.id).toBe('bucket-today');
    fireEvent.keyDown(overdue, { key: 'ArrowRight' });
    await screen.findByRole('treeitem', { name: 'File taxes' });
    fireEvent.keyDown(overdue, { key: 'End' });
    expect(document.activeElement?.id).toBe('bucket-none');
  });

  it('lifts a card by keyboard into the next column, and undo puts it back', async () => {
    const { app, executor } = await open('board');
    const todo = await screen.findByRole('region', { name: 'To do' });
    expect(screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent)).toEqual(['To do', 'In progress', 'Done']);
    const card = within(todo).getByRole('article', { name: 'Call mum' });
    act(() => card.focus());
    fireEvent.keyDown(card, { key: ' ' });
    await screen.findByText(/Picked up “.*Call mum.*”/);
    fireEvent.keyDown(card, { key: 'ArrowRight' });
    fireEvent.keyDown(card, { key: ' ' });
    await waitFor(async () => expect((await taskRow(executor, 'now')).status).toBe('wip'));
    await within(screen.getByRole('region', { name: 'In progress' })).findByRole('article', { name: 'Call mum' });
    await act(() => app.commands.undo());
    await waitFor(async () => expect((await taskRow(executor, 'now')).status).toBe('open'));
  });

  it('shows seven cards a column and a link for the rest; columns follow the grouping', async () => {
    const w = await store.open([...seed, ...Array.from({ length: 8 }, (_, i) => task(`m${i}`, `More ${i}`)).flat()]);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'board', options: { board: { group: 'priority' } } }));
    const none = await screen.findByRole('region', { name: 'No priority' }, { timeout: 30_000 });
    expect(screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent)).toEqual(['Do now', 'Schedule', 'Delegate', 'Drop', 'No priority']);
    expect(within(none).getAllByRole('article')).toHaveLength(7);
    fireEvent.click(within(none).getByRole('button', { name: '+4 more' }));
    expect(within(none).getAllByRole('article')).toHaveLength(11);
  });

  it('sets a priority from the tray picker and undoes it', async () => {
    const { app, executor } = await open('matrix');
    const picker = await screen.findByRole('button', { name: 'Set priority' });
    fireEvent.click(picker);
    const row = (await screen.findByRole('treeitem', { name: 'Sort photos' })).closest('.mx-tray__row') as HTMLElement;
    fireEvent.click(within(row).getByRole('button', { name: 'Move to Delegate' }));
    await waitFor(async () => expect(await taskRow(executor, 'loose')).toMatchObject({ importance: 'low', urgency: 'high' }));
    await within(await screen.findByRole('region', { name: 'Delegate' })).findByRole('treeitem', { name: 'Sort photos' });
    await act(() => app.commands.undo());
    await waitFor(async () => expect(await taskRow(executor, 'loose')).toMatchObject({ importance: 'none', urgency: 'none' }));
  });

  // A held touch on the item itself (not its buttons) opens its menu where the finger is.
  it.each([
    ['an agenda row', 'upcoming', '[role="treeitem"][data-task-id="now"]'],
    ['a board card', 'board', 'article[data-task-id="now"] .board-card__title'],
    ['a calendar chip', 'calendar', '.task-chip[data-task-id="now"] .task-chip__title'],
    ['a timeline marker', 'timeline', '#ms-now'],
    ['a sidebar list row', 'workspace', '#nav-home .nav-row__name'],
  ] as const)('opens the menu of %s at a long touch', async (_label, view, selector) => {
    await open(view);
    await waitFor(() => expect(document.querySelector(selector)).not.toBeNull());
    expect(screen.queryByRole('menu')).toBeNull();
    fireEvent.pointerDown(document.querySelector(selector) as Element, { pointerType: 'touch', pointerId: 3, clientX: 40, clientY: 30 });
    await screen.findByRole('menu');
  });

  it('describes an agenda row by its status as well as its meta line', async () => {
    await open('upcoming');
    const row = await screen.findByRole('treeitem', { name: 'Book dentist' });
    const described = (row.getAttribute('aria-describedby') ?? '').split(' ').map((id) => document.getElementById(id)?.textContent);
    expect(described[0]).toBe('In progress');
    expect(described).toHaveLength(2);
  });
});
