// @vitest-environment jsdom
// The task editor in the main window on a real store: opened from a row, the
// title saved as typed, refused when blank, its keys, closing, and gone tasks.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../app/AppRoot';
import { appsOnStore } from '../app/testing/app-on-store';
import type { WriteOp } from '../commands/store-shapes';
import { WindowTree } from '../shell/mount-window';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'b', listId: 'home', title: 'Buy milk', order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'home', title: 'Answer mail', order: 1 } },
  { kind: 'task.setLists', taskId: 'b', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 'a', listIds: ['home'] },
];

afterEach(cleanup);
// Lazy chunks and store round trips are slow on a loaded machine.
configure({ asyncUtilTimeout: 20_000 });

const titleField = () => screen.findByRole('textbox', { name: 'Task title' }) as Promise<HTMLTextAreaElement>;
const key = (target: Element, init: KeyboardEventInit & { key: string; code?: string }) => act(() => void fireEvent.keyDown(target, init));

describe('the task editor in the side panel', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  async function listPage() {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'workspace', list: 'home' }));
    await screen.findByRole('heading', { level: 1, name: 'Home' });
    const titleOf = async (id: string) => (await w.executor.select('SELECT title FROM tasks WHERE id = $1', [id]))[0]?.title;
    return { ...w, titleOf };
  }

  async function openRow(title: string) {
    const row = await screen.findByText(title, { selector: '.task-row__title *, .task-row__title' });
    fireEvent.click(row);
    return titleField();
  }

  it('opens from a row, saves the typed title trimmed, and closes on Escape with the write done', async () => {
    const w = await listPage();
    const field = await openRow('Buy milk');
    expect(w.app.ui.get().panel).toEqual({ taskId: 'b' });
    expect(screen.getByRole('navigation', { name: 'Sections' }).querySelector('[aria-current="location"]')?.textContent).toBe('Details');
    fireEvent.change(field, { target: { value: '  Buy oat milk ' } });
    // Escape leaves the field first (which writes at once), then closes the panel.
    key(field, { key: 'Escape' });
    await waitFor(async () => expect(await w.titleOf('b')).toBe('Buy oat milk'));
    key(document.body, { key: 'Escape' });
    await waitFor(() => expect(w.app.ui.get().panel).toBeNull());
    expect(await w.app.commands.journal.count()).toBe(0);
    await waitFor(() => expect((document.activeElement as HTMLElement | null)?.dataset.taskId).toBe('b'));
  });

  it('refuses a blank title in place, keeping the stored one', async () => {
    const w = await listPage();
    const field = await openRow('Answer mail');
    fireEvent.change(field, { target: { value: '   ' } });
    await screen.findByText(/A task needs a title/);
    expect(field.getAttribute('aria-describedby')).toBe('title-err');
    expect(document.getElementById('title-err')?.textContent).toMatch(/Your previous title is kept/);
    expect(field.getAttribute('aria-invalid')).toBe('true');
    fireEvent.blur(field);
    await new Promise((r) => setTimeout(r, 700));
    expect(await w.titleOf('a')).toBe('Answer mail');
    // The jump bar marks the chosen section and hands the focus to its heading.
    fireEvent.click(screen.getByRole('link', { name: 'Sub-tasks' }));
    expect(screen.getByRole('link', { name: 'Sub-tasks' }).getAttribute('aria-current')).toBe('location');
    expect(document.activeElement?.closest('#sec-sub')).not.toBeNull();
  });

  it('moves to the next and previous row with Alt+arrows, saving first, and renames with F2', async () => {
    const w = await listPage();
    const field = await openRow('Buy milk');
    fireEvent.change(field, { target: { value: 'Buy bread' } });
    key(field, { key: 'ArrowDown', code: 'ArrowDown', altKey: true });
    await waitFor(() => expect(w.app.ui.get().panel).toEqual({ taskId: 'a' }));
    await waitFor(async () => expect(await w.titleOf('b')).toBe('Buy bread'));
    const next = await titleField();
    expect(next.value).toBe('Answer mail');
    // The new panel keeps the focus: the old one gives nothing back on its way out.
    await waitFor(() => expect(document.activeElement?.closest('.editor-frame')).not.toBeNull());
    const body = document.querySelector('.editor__body') as HTMLElement;
    key(body, { key: 'F2', code: 'F2' });
    expect(document.activeElement).toBe(next);
    key(next, { key: 'ArrowUp', code: 'ArrowUp', altKey: true });
    await waitFor(() => expect(w.app.ui.get().panel).toEqual({ taskId: 'b' }));
    await waitFor(async () => expect(await w.app.commands.journal.count()).toBe(0));
  });

  it('shows the not-found state for a task the store never held, and leaves it for Upcoming', async () => {
    const w = await listPage();
    act(() => w.app.router.openTask('missing'));
    expect(await screen.findByText('Task not found')).toBeTruthy();
    expect(screen.queryByRole('textbox', { name: 'Task title' })).toBeNull();
    act(() => void fireEvent.click(document.querySelector('.app-panel .task-gone [data-act="go"][data-arg="upcoming"]') as HTMLElement));
    await waitFor(() => expect(w.app.ui.get().route.view).toBe('upcoming'));
    expect(w.app.ui.get().panel).toBeNull();
  });

  it('shows a task deleted elsewhere with an undo that brings it back into the panel', async () => {
    const w = await listPage();
    const [row] = await w.executor.select('SELECT id FROM tasks WHERE deleted_at IS NULL ORDER BY id LIMIT 1', []);
    const id = String(row?.id);
    act(() => w.app.router.openTask(id));
    await screen.findByRole('textbox', { name: 'Task title' });
    await act(async () => void (await w.app.commands.run('task.delete', { taskIds: [id] })));
    expect(await screen.findByText('This task was deleted')).toBeTruthy();
    act(() => void fireEvent.click(document.querySelector('.app-panel .task-gone [data-act="undo"]') as HTMLElement));
    await screen.findByRole('textbox', { name: 'Task title' });
    await waitFor(async () => expect(await w.executor.select('SELECT deleted_at FROM tasks WHERE id = $1', [id])).toEqual([{ deleted_at: null }]));
  });
});
