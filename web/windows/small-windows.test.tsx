// @vitest-environment jsdom
// The capture and compact windows on a real store: an added task hides the
// capture window and leaves a fresh form; the compact window drills down,
// remembers the place and comes back to it.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../app/AppRoot';
import { appsOnStore } from '../app/testing/app-on-store';
import { readWindowState } from '../app/windows/window-state';
import type { WriteOp } from '../commands/store-shapes';
import { CaptureWindow } from './capture/CaptureWindow';
import { CompactWindow } from './compact/CompactWindow';

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const seed: WriteOp[] = [
  { kind: 'project.insert', row: { id: 'p1', name: 'Home life', order: 0 } },
  { kind: 'list.insert', row: { id: 'home', title: 'Household', isDefault: true, order: 0 } },
  { kind: 'listProject.add', listId: 'home', projectId: 'p1' },
  { kind: 'task.insert', row: { id: 't1', title: 'Fix the tap', listId: 'home', order: 0 } },
];

describe('small windows', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  it('capture: an added task hides the window, tells the other windows, and the form starts empty', async () => {
    const w = await store.open(seed);
    const invoke = vi.spyOn(w.app.platform, 'invoke').mockImplementation(() => Promise.resolve(null));
    const emit = vi.spyOn(w.app.platform.bus, 'emit');
    render(<AppRoot container={w.app}><CaptureWindow /></AppRoot>);
    const field = await waitFor(() => document.querySelector('input.quick-add__input') as HTMLInputElement);
    expect(screen.getByRole('dialog', { name: 'Add task' })).toBeTruthy();
    fireEvent.change(field, { target: { value: 'Call the plumber' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(() => expect(invoke).toHaveBeenCalledWith('capture_hide'));
    await waitFor(() => expect(emit).toHaveBeenCalledWith('capture:added', { taskId: expect.any(String) }));
    const [row] = await w.executor.select("SELECT list_id FROM tasks WHERE title = 'Call the plumber'", []);
    expect(row).toEqual({ list_id: 'home' });
    await waitFor(() => expect((document.querySelector('input.quick-add__input') as HTMLInputElement).value).toBe(''));
  });

  it('compact: drills to a list, remembers it, and opens there next time', async () => {
    const w = await store.open(seed);
    const first = render(<AppRoot container={w.app}><CompactWindow /></AppRoot>);
    act(() => void fireEvent.click(screen.getByText('Home life')));
    act(() => void fireEvent.click(screen.getByText('Household')));
    await screen.findByText('Fix the tap');
    expect(readWindowState(w.app.platform.storage, 'compact', 'main')).toEqual({ drillLevel: 'tasks', drillItemId: 'p1/home' });
    first.unmount();
    render(<AppRoot container={w.app}><CompactWindow /></AppRoot>);
    await screen.findByText('Fix the tap');
    expect(screen.getByRole('navigation', { name: 'Location' }).textContent).toContain('Household');
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Back' })));
    await waitFor(() => expect(readWindowState(w.app.platform.storage, 'compact', 'main')).toEqual({ drillLevel: 'lists', drillItemId: 'p1' }));
  });

  it('compact: rows show their repeat, and the task card its comment count, kept current', async () => {
    const today = new Date().toISOString().slice(0, 10);
    const w = await store.open([...seed,
      { kind: 'task.insert', row: { id: 't2', title: 'Water plants', listId: 'home', order: 1, dueDate: today, recurrence: { freq: 'daily', interval: 2, anchor: today } } },
      { kind: 'comment.insert', row: { id: 'c1', taskId: 't1', body: 'Washer size 12' } },
    ] as WriteOp[]);
    render(<AppRoot container={w.app}><CompactWindow /></AppRoot>);
    act(() => void fireEvent.click(screen.getByText('Home life')));
    act(() => void fireEvent.click(screen.getByText('Household')));
    await waitFor(() => expect(document.querySelector('#task-t2 .meta')?.textContent).toContain('Every 2 days'));
    act(() => void fireEvent.click(screen.getByText('Fix the tap')));
    const comments = (n: string) => document.querySelector(`.compact-task .meta [aria-label="${n}"]`);
    await waitFor(() => expect(comments('1 comment')).toBeTruthy());
    await act(async () => void (await w.repos.apply([{ kind: 'comment.insert', row: { id: 'c2', taskId: 't1', body: 'Or 13' } }],
      { now: new Date().toISOString(), origin: 'command' })));
    await act(async () => void (await w.app.readModel.load()));
    await waitFor(() => expect(comments('2 comments')).toBeTruthy());
  });

  it('compact: a row menu duplicates, row keys tick and reach the quick add, and the task level shows its card', async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><CompactWindow /></AppRoot>);
    act(() => void fireEvent.click(screen.getByText('Home life')));
    act(() => void fireEvent.click(screen.getByText('Household')));
    await screen.findByText('Fix the tap');
    fireEvent.click(document.querySelector('button[data-act="rowMenu"][data-arg="t1"]') as HTMLElement);
    const menu = await screen.findByRole('menu');
    expect([...menu.querySelectorAll<HTMLElement>('[role="menuitem"]')].map((el) => el.dataset.act)).toEqual([
      'openTaskWindow', 'startTimer', 'rename', 'moveDialog', 'moveUp', 'moveDown', 'indent', 'outdent', 'duplicate', 'deleteTask',
    ]);
    fireEvent.click(menu.querySelector('[data-act="duplicate"]') as HTMLElement);
    await waitFor(async () => expect(await w.executor.select("SELECT title FROM tasks WHERE title LIKE 'Fix the tap%' AND deleted_at IS NULL ORDER BY title", []))
      .toHaveLength(2));
    const row = document.getElementById('task-t1') as HTMLElement;
    row.focus();
    fireEvent.keyDown(row, { key: 'x', code: 'KeyX' });
    await waitFor(async () => expect(await w.executor.select("SELECT status FROM tasks WHERE id = 't1'", [])).toEqual([{ status: 'done' }]));
    const copyRow = await waitFor(() => document.querySelector('.compact-win [data-task-id]:not(#task-t1)') as HTMLElement);
    copyRow.focus();
    fireEvent.keyDown(copyRow, { key: 'c', code: 'KeyC' });
    expect(document.activeElement).toBe(document.querySelector('.win-qa .quick-add__input'));
    const copy = await screen.findByText(/Fix the tap \(/);
    fireEvent.click(copy);
    const card = await waitFor(() => document.querySelector('.compact-card') as HTMLElement);
    expect(card.textContent).toContain('Due');
    expect(card.textContent).toContain('None');
    expect(screen.getByRole('button', { name: 'Start timer' })).toBeTruthy();
  });
});
