// @vitest-environment jsdom
// The list page on a real store: quick add into SQLite, search, filter and
// sort with the options each list keeps, and a failed add giving its text back.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { localDateOf } from '../../core/calendar/zone';
import { WindowTree } from '../../shell/mount-window';
import { readListOptions } from './list-options';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'list.insert', row: { id: 'work', title: 'Work', order: 1 } },
  { kind: 'task.insert', row: { id: 'b', listId: 'home', title: 'Buy milk', order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'home', title: 'Answer mail', order: 1 } },
  { kind: 'task.setLists', taskId: 'b', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 'a', listIds: ['home'] },
];

afterEach(cleanup);
// Store round trips through the plugin harness can take a while on a busy machine.
configure({ asyncUtilTimeout: 20_000 });

const rowTitles = () => [...document.querySelectorAll('.ws-list__body .task-row .task-row__title')].map((e) => e.textContent);
const pick = (name: RegExp | string) => fireEvent.click(screen.getByRole('menuitemradio', { name }));

// Each case runs several store round trips; a busy machine needs more than the default time.
describe('the list page', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  async function page(list = 'home') {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'workspace', list }));
    await screen.findByRole('heading', { level: 1, name: list === 'home' ? 'Home' : 'Work' });
    return w;
  }

  it('adds a quick-add line to the list with its due date and tag, and shows the counts', async () => {
    const { executor } = await page();
    expect(document.querySelector('.ws-counts')?.textContent).toBe('2 open · 0 done · 2 pts open');
    const input = document.querySelector('.quick-add__input') as HTMLInputElement;
    // The page hands the focus to quick add once it has drawn.
    await waitFor(() => expect(document.activeElement).toBe(input));
    fireEvent.change(input, { target: { value: 'Pay rent tomorrow #home' } });
    expect(document.querySelector('.qa-preview')?.textContent).toContain('#home');
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(input.value).toBe('');
    await waitFor(() => expect(rowTitles()).toContain('Pay rent'));
    const stored = async () => (await executor.select('SELECT id, due_date, list_id FROM tasks WHERE title = $1', ['Pay rent']))[0];
    await waitFor(async () => expect(await stored()).toBeDefined());
    const row = (await stored()) as Record<string, unknown>;
    const tomorrow = localDateOf(new Date(Date.now() + 86_400_000).toISOString());
    expect(row).toMatchObject({ due_date: tomorrow, list_id: 'home' });
    const tags = await executor.select('SELECT t.name FROM task_tags tt JOIN tags t ON t.id = tt.tag_id WHERE tt.task_id = $1', [String(row.id)]);
    expect(tags).toEqual([{ name: 'home' }]);
  });

  it('searches and filters, naming what is hidden', async () => {
    await page();
    expect(rowTitles()).toEqual(['Buy milk', 'Answer mail']);
    fireEvent.change(screen.getByRole('searchbox', { name: 'Search this list' }), { target: { value: 'milk' } });
    await waitFor(() => expect(rowTitles()).toEqual(['Buy milk']));
    expect(document.querySelector('.ws-filter-note')?.textContent).toMatch(/milk.*1 task hidden/);
    fireEvent.click(screen.getByRole('button', { name: 'Clear search' }));
    await waitFor(() => expect(rowTitles()).toHaveLength(2));

    fireEvent.click(screen.getByRole('button', { name: 'Filter' }));
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Overdue' }));
    expect(screen.getByText('No tasks match')).toBeTruthy();
    expect(document.querySelector('.ws-filter-note')?.textContent).toMatch(/Overdue.*2 tasks hidden/);
    fireEvent.click(screen.getAllByRole('button', { name: 'Clear filters' })[0] as HTMLElement);
    expect(rowTitles()).toHaveLength(2);
  });

  it('sorts by the list’s own choice, kept across lists while the search is dropped', async () => {
    const { app } = await page();
    fireEvent.click(screen.getByRole('button', { name: /Sort: Manual/ }));
    pick('Title');
    expect(rowTitles()).toEqual(['Answer mail', 'Buy milk']);
    expect(screen.getByText(/Sorted by a field/)).toBeTruthy();
    expect(readListOptions(app.platform.storage, app.source.id, 'home')).toEqual({ sort: 'title', hideDone: false });

    fireEvent.change(screen.getByRole('searchbox'), { target: { value: 'mail' } });
    await waitFor(() => expect(rowTitles()).toEqual(['Answer mail']));
    act(() => app.router.navigate({ view: 'workspace', list: 'work' }));
    await screen.findByRole('heading', { level: 1, name: 'Work' });
    expect(screen.getByRole('button', { name: /Sort: Manual/ })).toBeTruthy();
    act(() => app.router.navigate({ view: 'workspace', list: 'home' }));
    await screen.findByRole('heading', { level: 1, name: 'Home' });
    expect((screen.getByRole('searchbox') as HTMLInputElement).value).toBe('');
    expect(rowTitles()).toEqual(['Answer mail', 'Buy milk']);
  });

  it('gives the text back with the error when the add is refused, and keeps each list’s draft', async () => {
    const { app } = await page();
    const input = () => document.querySelector('.quick-add__input') as HTMLInputElement;
    fireEvent.change(input(), { target: { value: 'Draft for home' } });
    act(() => app.router.navigate({ view: 'workspace', list: 'work' }));
    await screen.findByRole('heading', { level: 1, name: 'Work' });
    expect(input().value).toBe('');
    act(() => app.router.navigate({ view: 'workspace', list: 'home' }));
    await screen.findByRole('heading', { level: 1, name: 'Home' });
    expect(input().value).toBe('Draft for home');

    // A run that fails without telling the user: nothing typed is lost, and the field says so.
    vi.spyOn(app.commands, 'run').mockResolvedValueOnce({ ok: false, error: new Error('refused'), cause: 'refused' as never, toastId: null });
    fireEvent.keyDown(input(), { key: 'Enter' });
    await waitFor(() => expect(input().value).toBe('Draft for home'));
    expect(document.querySelector('.quick-add__error')?.textContent).toContain('Couldn’t add the task');
  });
});
