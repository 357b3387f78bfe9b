// @vitest-environment jsdom
// The results page on a real store: every list's tasks in list groups, a
// search across lists, picks by Ctrl- and Shift-click, bulk done, tags and
// delete with undo, and a smart list's page, each checked in SQLite.
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { WindowTree } from '../../shell/mount-window';
import { runSmartListCommand } from '../../commands/smart-list-store';
import { StaticResultsPage } from './StaticResultsPage';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'list.insert', row: { id: 'work', title: 'Work', order: 1 } },
  { kind: 'task.insert', row: { id: 't1', listId: 'home', title: 'Buy milk', order: 0 } },
  { kind: 'task.insert', row: { id: 't2', listId: 'home', title: 'Pay rent', order: 1 } },
  { kind: 'task.insert', row: { id: 't3', listId: 'work', title: 'Write report', order: 0, importance: 'high', urgency: 'high' } },
  { kind: 'task.insert', row: { id: 't4', listId: 'work', title: 'Call Sam', order: 1 } },
  { kind: 'task.setLists', taskId: 't1', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 't2', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 't3', listIds: ['work'] },
  { kind: 'task.setLists', taskId: 't4', listIds: ['work'] },
  { kind: 'tag.insert', row: { id: 'tg_errand', name: 'errand', color: null } },
  { kind: 'smartList.insert', row: { id: 'sl_do', name: 'Do now', rules: { v: 1, prio: ['do'] }, sortOrder: 0 } },
  { kind: 'smartList.insert', row: { id: 'sl_none', name: 'Nothing', rules: { v: 1, words: 'zzz' }, sortOrder: 1 } },
];

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const body = () => document.querySelector('.ws-list__body') as HTMLElement;
const rowTitles = () => [...body().querySelectorAll('.task-row .task-row__title')].map((e) => e.textContent);
const row = (title: string) => within(body()).getByRole('treeitem', { name: title });
const mainOf = (title: string) => row(title).querySelector('.task-row__main') as HTMLElement;
const bar = () => screen.getByRole('toolbar', { name: 'Selected tasks' });

describe('the results page', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  async function open(route: Record<string, string>, heading: string) {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'workspace', ...route } as never));
    // The first page of a run loads its code; a busy machine needs longer than later waits.
    await screen.findByRole('heading', { level: 1, name: heading }, { timeout: 30_000 });
    return w;
  }

  it('groups every list and searches across them', async () => {
    await open({ list: 'all' }, 'All lists');
    await waitFor(() => expect(rowTitles()).toEqual(['Buy milk', 'Pay rent', 'Write report', 'Call Sam']));
    expect([...document.querySelectorAll('.results-group__name')].map((e) => e.textContent)).toEqual(['Home', 'Work']);
    fireEvent.change(screen.getByRole('searchbox', { name: 'Search' }), { target: { value: 'r' } });
    await waitFor(() => expect(rowTitles()).toEqual(['Pay rent', 'Write report']));
    expect(document.querySelector('.ws-filter-note')?.textContent).toMatch(/2 tasks hidden/);
  });

  it('picks rows with Ctrl and Shift, completes them, and undo reopens them', async () => {
    const w = await open({ list: 'all' }, 'All lists');
    await waitFor(() => expect(rowTitles()).toHaveLength(4));
    fireEvent.click(mainOf('Buy milk'), { ctrlKey: true });
    fireEvent.click(mainOf('Write report'), { ctrlKey: true });
    expect(within(bar()).getByRole('status').textContent).toBe('2 selected');
    fireEvent.click(mainOf('Call Sam'), { shiftKey: true });
    expect(within(bar()).getByRole('status').textContent).toBe('3 selected');
    fireEvent.click(within(bar()).getByRole('button', { name: 'Mark done' }));
    const status = async () => w.executor.select('SELECT id, status FROM tasks ORDER BY id');
    await waitFor(async () => expect(await status()).toEqual([
      { id: 't1', status: 'done' }, { id: 't2', status: 'open' }, { id: 't3', status: 'done' }, { id: 't4', status: 'done' },
    ]));
    await waitFor(() => expect(screen.queryByRole('toolbar', { name: 'Selected tasks' })).toBeNull());
    await act(() => w.app.undo.run());
    await waitFor(async () => expect((await status()).filter((r) => r.status === 'done')).toEqual([]));
  });

  it('adds tags and deletes the picked tasks, leaving the others', async () => {
    const w = await open({ list: 'all' }, 'All lists');
    await waitFor(() => expect(rowTitles()).toHaveLength(4));
    fireEvent.click(mainOf('Pay rent'), { ctrlKey: true });
    fireEvent.click(mainOf('Call Sam'), { ctrlKey: true });
    fireEvent.click(within(bar()).getByRole('button', { name: 'Add tags…' }));
    const dialog = await screen.findByRole('dialog', { name: 'Tag 2 tasks' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Add tags' }));
    expect(within(dialog).getByText('Pick at least one tag.')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('checkbox', { name: 'errand' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Add tags' }));
    const tagged = async () => w.executor.select('SELECT task_id FROM task_tags WHERE tag_id = $1 ORDER BY task_id', ['tg_errand']);
    await waitFor(async () => expect(await tagged()).toEqual([{ task_id: 't2' }, { task_id: 't4' }]));
    await waitFor(() => expect(screen.queryByRole('toolbar', { name: 'Selected tasks' })).toBeNull());

    fireEvent.click(mainOf('Pay rent'), { ctrlKey: true });
    fireEvent.click(within(bar()).getByRole('button', { name: 'Delete' }));
    await waitFor(async () => expect(await w.executor.select('SELECT id FROM tasks WHERE deleted_at IS NOT NULL')).toEqual([{ id: 't2' }]));
    await waitFor(() => expect(rowTitles()).toEqual(['Buy milk', 'Write report', 'Call Sam']));
  });

  it('leaves select mode on Escape, and a plain click after a Ctrl-click opens the task', async () => {
    const w = await open({ list: 'all' }, 'All lists');
    await waitFor(() => expect(rowTitles()).toHaveLength(4));
    fireEvent.click(mainOf('Buy milk'), { ctrlKey: true });
    fireEvent.keyDown(row('Buy milk'), { key: 'Escape' });
    expect(screen.queryByRole('toolbar', { name: 'Selected tasks' })).toBeNull();
    fireEvent.click(mainOf('Buy milk'), { ctrlKey: true });
    fireEvent.click(mainOf('Pay rent'));
    expect(w.app.ui.get().selectMode).toBe(false);
    expect(w.app.ui.get().panel).toMatchObject({ taskId: 't2' });
  });

  it('adds to the list picked with Alt+Down in the bar, and keeps that list for the page', async () => {
    const w = await open({ list: 'all' }, 'All lists');
    await screen.findByRole('button', { name: 'Add to list: Home' });
    const field = screen.getByRole('textbox', { name: 'Add task' });
    fireEvent.keyDown(field, { key: 'ArrowDown', altKey: true });
    fireEvent.click(await screen.findByRole('menuitemradio', { name: 'Work' }));
    await screen.findByRole('button', { name: 'Add to list: Work' });
    fireEvent.change(field, { target: { value: 'Book flights' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(async () => expect(await w.executor.select("SELECT list_id FROM tasks WHERE title = 'Book flights'")).toEqual([{ list_id: 'work' }]));
  });

  it.each([
    ['a smart list with matches', 'sl_do', 'Do now', ['Write report']],
    ['a smart list that matches nothing', 'sl_none', 'Nothing', []],
  ])('shows %s', async (_label, id, heading, titles) => {
    await open({ smart: id }, heading);
    await waitFor(() => expect(rowTitles()).toEqual(titles));
    if (titles.length === 0) expect(screen.getByText('No task meets this smart list’s rules right now.')).toBeTruthy();
  });

  it('shows a smart list that is not live as gone, from an unknown id or a delete while open, and leads back to All lists', async () => {
    const w = await open({ smart: 'sl_do' }, 'Do now');
    act(() => w.app.router.navigate({ view: 'workspace', smart: 'sl_never' } as never));
    await screen.findByText('This smart list is gone');
    act(() => w.app.router.navigate({ view: 'workspace', smart: 'sl_do' } as never));
    await screen.findByRole('heading', { level: 1, name: 'Do now' });
    await act(() => runSmartListCommand(w.app, 'smart.delete', { id: 'sl_do' }));
    expect(await w.executor.select('SELECT id FROM smart_lists WHERE deleted_at IS NOT NULL')).toEqual([{ id: 'sl_do' }]);
    await screen.findByText('This smart list is gone');
    expect(screen.queryByRole('heading', { level: 1, name: 'Do now' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'All lists' }));
    await screen.findByRole('heading', { level: 1, name: 'All lists' });
  });

  it('draws the read-only page as one outline with inert tools, no drag and no picks, rows still open and complete', async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><StaticResultsPage /></AppRoot>);
    await screen.findByRole('heading', { level: 1, name: 'All lists' });
    await waitFor(() => expect(rowTitles()).toEqual(['Buy milk', 'Pay rent', 'Write report', 'Call Sam']));
    expect(document.querySelector('.results-group')).toBeNull();
    expect(screen.getByRole('searchbox', { name: 'Search' }).closest('[inert]')).not.toBeNull();
    expect(document.querySelector('.quick-add__input')?.closest('[inert]')).not.toBeNull();
    expect(body().querySelector('[draggable="true"]')).toBeNull();
    fireEvent.click(mainOf('Buy milk'), { ctrlKey: true });
    expect(w.app.ui.get().selectMode).toBe(false);
    fireEvent.click(mainOf('Write report'));
    expect(w.app.ui.get().panel).toMatchObject({ taskId: 't3' });
    fireEvent.click(within(row('Call Sam')).getByRole('checkbox'));
    await waitFor(async () => expect(await w.executor.select('SELECT id FROM tasks WHERE status = $1', ['done'])).toEqual([{ id: 't4' }]));
  });
});
