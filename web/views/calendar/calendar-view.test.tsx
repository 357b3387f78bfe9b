// @vitest-environment jsdom
// The calendar in the main window on a real store: the cell keyboard, the
// chip keys, the chip menu's reschedule, and day add's add and double Escape.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { addDays, addMonths } from '../../core/calendar/local-date';
import { localDateOf } from '../../core/calendar/zone';
import { bareApp } from '../../app/testing/bare-app';
import { WindowTree } from '../../shell/mount-window';
import { writeViewPrefs } from '../../store/view-prefs';
import { readCalendarPrefs } from './use-calendar';

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const today = localDateOf(new Date().toISOString());
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'home', title: 'Alpha', order: 0, dueDate: today } },
  { kind: 'task.insert', row: { id: 'b', listId: 'home', title: 'Beta', order: 1, dueDate: today } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 'b', listIds: ['home'] },
  { kind: 'task.insert', row: { id: 'c', listId: 'home', title: 'Gamma', order: 2, dueDate: today, status: 'done' } },
  { kind: 'task.setLists', taskId: 'c', listIds: ['home'] },
];

const cell = (date: string) => document.querySelector<HTMLElement>(`[role="gridcell"][data-date="${date}"]`);
const focused = () => document.activeElement as HTMLElement | null;

describe('the calendar view', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  async function calendar() {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'calendar', options: { calendar: { period: 'month', date: today } } }));
    await waitFor(() => expect(cell(today)?.querySelectorAll('.task-chip')).toHaveLength(2));
    return w;
  }

  it('moves between cells with the arrows, Home and End, into chips with Enter and back with Escape', async () => {
    const { app } = await calendar();
    const start = cell(today) as HTMLElement;
    expect(start.tabIndex).toBe(0);
    start.focus();
    fireEvent.keyDown(start, { key: 'ArrowRight' });
    await waitFor(() => expect(focused()?.dataset.date).toBe(addDays(today, 1)));
    fireEvent.keyDown(focused() as HTMLElement, { key: 'ArrowUp' });
    await waitFor(() => expect(focused()?.dataset.date).toBe(addDays(today, -6)));
    fireEvent.keyDown(focused() as HTMLElement, { key: 'Home' });
    const weekFirst = focused()?.dataset.date as string;
    fireEvent.keyDown(focused() as HTMLElement, { key: 'End' });
    await waitFor(() => expect(focused()?.dataset.date).toBe(addDays(weekFirst, 6)));
    // Back to today, into its chips and out again.
    (cell(today) as HTMLElement).focus();
    fireEvent.keyDown(focused() as HTMLElement, { key: 'Enter' });
    expect(focused()?.dataset.taskId).toBe('a');
    fireEvent.keyDown(focused() as HTMLElement, { key: 'ArrowDown' });
    expect(focused()?.dataset.taskId).toBe('b');
    // The chip's tip takes the first Escape, as every tip does; the next one leaves the chip.
    expect(document.querySelector('[role="tooltip"]')?.textContent).toContain('Beta');
    fireEvent.keyDown(focused() as HTMLElement, { key: 'Escape' });
    expect(focused()?.dataset.taskId).toBe('b');
    fireEvent.keyDown(focused() as HTMLElement, { key: 'Escape' });
    expect(focused()).toBe(cell(today));
    // Down from the last row turns the page.
    const lastRow = [...document.querySelectorAll<HTMLElement>('.cal-week:last-child [role="gridcell"]')][0] as HTMLElement;
    const below = addDays(lastRow.dataset.date as string, 7);
    lastRow.focus();
    fireEvent.keyDown(lastRow, { key: 'ArrowDown' });
    await waitFor(() => expect(app.router.path).toBe(`/calendar/month/${below}`));
    await waitFor(() => expect(focused()?.dataset.date).toBe(below));
    expect(below.slice(0, 7)).toBe(addMonths(`${today.slice(0, 8)}01`, 1).slice(0, 7));
  });

  it('shows done tasks due today once the View popover switches them on, and keeps the choice', async () => {
    const { app } = await calendar();
    fireEvent.click(screen.getByRole('button', { name: 'View' }));
    fireEvent.click(await screen.findByRole('switch', { name: 'Show done tasks' }));
    // Two chips fit a cell; the third is counted in its link.
    await waitFor(() => expect(cell(today)?.getAttribute('aria-label')).toMatch(/3 tasks/));
    expect(cell(today)?.querySelector('.more-link')?.textContent).toBe('+1 more');
    expect(readCalendarPrefs(app).options.showDone).toBe(true);
  });

  it('shows the View popover\'s switch labels beside them, and a click on a label flips its switch', async () => {
    const { app } = await calendar();
    fireEvent.click(screen.getByRole('button', { name: 'View' }));
    const spans = await screen.findByRole('switch', { name: 'Show start to due as a span' });
    const label = screen.getByText('Show start to due as a span', { selector: '.vs-switch span' });
    expect(label.closest('label')?.contains(spans)).toBe(true);
    const before = readCalendarPrefs(app).options.spans;
    fireEvent.click(label);
    await waitFor(() => expect(readCalendarPrefs(app).options.spans).toBe(!before));
  });

  it('reschedules a chip to tomorrow from its menu', async () => {
    const { executor } = await calendar();
    const chip = cell(today)?.querySelector('.task-chip[data-task-id="a"]') as HTMLElement;
    fireEvent.keyDown(chip, { key: 'F10', shiftKey: true });
    fireEvent.click(await screen.findByRole('menuitem', { name: /Reschedule/ }));
    fireEvent.click(await screen.findByRole('menuitemradio', { name: /Tomorrow/ }));
    await waitFor(async () => expect((await executor.select("SELECT due_date FROM tasks WHERE id = 'a'"))[0]).toEqual({ due_date: addDays(today, 1) }));
  });

  it('adds a task due on the day, and steps out with one Escape and closes with a second', async () => {
    const { executor } = await calendar();
    const date = addDays(today, 2);
    fireEvent.click(cell(date)?.querySelector('.cal-cell__add') as HTMLElement);
    const input = await waitFor(() => {
      const el = document.querySelector<HTMLInputElement>('.day-add .quick-add__input');
      expect(el).not.toBeNull();
      return el as HTMLInputElement;
    });
    await waitFor(() => expect(focused()).toBe(input));
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(await executor.select("SELECT id FROM tasks WHERE title = ''")).toEqual([]);
    fireEvent.change(input, { target: { value: 'Water plants' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(input.value).toBe('');
    await waitFor(async () => expect(await executor.select("SELECT due_date, list_id FROM tasks WHERE title = 'Water plants'")).toEqual([{ due_date: date, list_id: 'home' }]));
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(focused()?.classList.contains('day-add')).toBe(true);
    fireEvent.keyDown(focused() as HTMLElement, { key: 'Escape' });
    await waitFor(() => expect(document.querySelector('.day-add')).toBeNull());
  });
});

describe('the calendar preferences', () => {
  // Each stored field of the wrong type falls back alone; the others keep their values.
  it('reads a stored record field by field', () => {
    const app = bareApp();
    writeViewPrefs(app.platform.storage, app.source.id, 'calendar', { calView: 5, lastList: ['x'], showDone: 'yes', spans: true, extra: 1 });
    expect(readCalendarPrefs(app)).toMatchObject({ calView: null, lastList: null, options: { showDone: false, spans: true } });
    writeViewPrefs(app.platform.storage, app.source.id, 'calendar', { calView: 'week', lastList: 'home' });
    expect(readCalendarPrefs(app)).toMatchObject({ calView: 'week', lastList: 'home', options: { showDone: false, spans: false } });
    app.disposeAll();
  });
});
