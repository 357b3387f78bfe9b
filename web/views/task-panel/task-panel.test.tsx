// @vitest-environment jsdom
// The open task's subtasks and dependencies in the main window's side panel,
// on a real store: keys on the children, adding one, and the dependency picker.
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { dependencyIdOf } from '../../core/tag-names';
import { WindowTree } from '../../shell/mount-window';

// Trip has children Flight and Bags; Trip waits for Visa; Passport is free.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'trip', listId: 'home', title: 'Plan trip', order: 0 } },
  { kind: 'task.insert', row: { id: 'flight', listId: 'home', parentId: 'trip', title: 'Book flight', order: 0 } },
  { kind: 'task.insert', row: { id: 'bags', listId: 'home', parentId: 'trip', title: 'Pack bags', order: 1 } },
  { kind: 'task.insert', row: { id: 'visa', listId: 'home', title: 'Get visa', order: 1 } },
  { kind: 'task.insert', row: { id: 'passport', listId: 'home', title: 'Renew passport', order: 2 } },
  ...['trip', 'visa', 'passport'].map((taskId): WriteOp => ({ kind: 'task.setLists', taskId, listIds: ['home'] })),
  { kind: 'dependency.link', row: { id: dependencyIdOf('visa', 'trip'), predecessorId: 'visa', successorId: 'trip' } },
];

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const key = (target: Element, init: KeyboardEventInit & { key: string; code?: string }) => act(() => void fireEvent.keyDown(target, init));

describe('the open task in the side panel', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  async function panelOn(taskId: string) {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'workspace', list: 'home', panel: { taskId } }));
    const sql = (q: string, p: unknown[] = []) => w.executor.select(q, p as never);
    // The editor loads on first use; a busy machine takes its time over that once.
    await screen.findByRole('region', { name: 'Sub-tasks' }, { timeout: 30_000 });
    return { ...w, sql };
  }

  const subRow = async (title: string) => {
    const tree = await screen.findByRole('tree', { name: 'Sub-tasks' });
    return within(tree).findByRole('treeitem', { name: title });
  };

  it('acts on a focused child with the row keys and opens it with Enter', async () => {
    const w = await panelOn('trip');
    const flight = await subRow('Book flight');
    flight.focus();
    key(flight, { key: 'x', code: 'KeyX' });
    await waitFor(async () => expect(await w.sql("SELECT status FROM tasks WHERE id = 'flight'")).toEqual([{ status: 'done' }]));
    key(await subRow('Book flight'), { key: 'ArrowDown', code: 'ArrowDown', altKey: true });
    await waitFor(async () => expect((await w.sql("SELECT id FROM tasks WHERE parent_id = 'trip' ORDER BY \"order\"")).map((r) => r.id)).toEqual(['bags', 'flight']));
    const bags = await subRow('Pack bags');
    // The first child's menu: it cannot indent, and a subtask's lists come from its parent.
    key(bags, { key: 'F10', code: 'F10', shiftKey: true });
    const menu = await screen.findByRole('menu', { name: /Actions for .*Pack bags/ });
    const disabled = (name: string) => within(menu).getByRole('menuitem', { name: new RegExp(name) }).getAttribute('aria-disabled');
    expect([disabled('Make sub-task'), disabled('Move to'), disabled('Move out a level')]).toEqual(['true', 'true', null]);
    key(menu, { key: 'Escape', code: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('menu', { name: /Actions for .*Pack bags/ })).toBeNull());
    key(bags, { key: 'ArrowDown', code: 'ArrowDown' });
    expect(document.activeElement?.getAttribute('aria-label')).toBe('Book flight');
    key(document.activeElement as Element, { key: 'Enter', code: 'Enter' });
    await waitFor(() => expect(w.app.ui.get().panel).toEqual({ taskId: 'flight' }));
  });

  it('adds a child from the add field, clears it, and shows the parent notice for a first child only', async () => {
    const w = await panelOn('passport');
    expect(await screen.findByText('No sub-tasks yet')).toBeTruthy();
    const field = await screen.findByRole('textbox', { name: 'Add a sub-task' }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: 'Find old passport' } });
    key(field, { key: 'Enter', code: 'Enter' });
    await waitFor(async () => expect(await w.sql("SELECT title FROM tasks WHERE parent_id = 'passport'")).toEqual([{ title: 'Find old passport' }]));
    expect(field.value).toBe('');
    expect(await screen.findByText(/now has sub-tasks/)).toBeTruthy();
    expect(await subRow('Find old passport')).toBeTruthy();
  });

  it('opens the quick-add help beside the sub-task field\'s own help button', async () => {
    const w = await panelOn('passport');
    const field = await screen.findByRole('textbox', { name: 'Add a sub-task' });
    const help = within(field.closest('.sub-add') as HTMLElement).getByRole('button', { name: 'Quick add syntax' });
    fireEvent.click(help);
    // The list's own quick-add bar has a help button too: the popover must not land there.
    const anchor = (w.app.ui.get().overlay as { anchor?: string } | null)?.anchor ?? '';
    expect(document.getElementById(anchor)).toBe(help);
    expect(await screen.findByRole('heading', { name: 'Quick add syntax' })).toBeTruthy();
  });

  it('shows what the task waits for, removes a link, and adds one through the picker', async () => {
    const w = await panelOn('trip');
    const live = async () => (await w.sql('SELECT predecessor_id AS p FROM task_dependencies WHERE successor_id = $1 AND deleted_at IS NULL ORDER BY p', ['trip'])).map((r) => r.p);
    const chips = await screen.findByRole('list', { name: 'Depends on…' });
    expect(within(chips).getByText('Get visa')).toBeTruthy();
    fireEvent.click(within(chips).getByRole('button', { name: 'Add' }));
    const dialog = await screen.findByRole('dialog', { name: /Choose what “Plan trip” depends on/ });
    const options = within(dialog).getAllByRole('option').map((o) => o.textContent);
    // Not itself, not what it already waits for.
    expect(options).not.toContain('Plan trip');
    expect(options).not.toContain('Get visa');
    const save = within(dialog).getByRole('button', { name: 'Save' });
    expect(save.hasAttribute('disabled')).toBe(true);
    fireEvent.change(within(dialog).getByRole('combobox'), { target: { value: 'PASS' } });
    expect(within(dialog).getAllByRole('option').map((o) => o.textContent)).toEqual(['Renew passport']);
    fireEvent.click(within(dialog).getByRole('option', { name: 'Renew passport' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save' }));
    await waitFor(async () => expect(await live()).toEqual(['passport', 'visa']));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: /depends on/ })).toBeNull());
    fireEvent.click(within(await screen.findByRole('list', { name: 'Depends on…' })).getAllByRole('button', { name: 'Remove dependency' })[0] as HTMLElement);
    await waitFor(async () => expect((await live()).length).toBe(1));
  });

  it('draws no dependency row for a task that waits for nothing; the overlay adds its first link', async () => {
    const w = await panelOn('passport');
    await screen.findByText('No sub-tasks yet');
    expect(screen.queryByRole('list', { name: 'Depends on…' })).toBeNull();
    // As a timeline row's menu does.
    act(() => w.app.ui.patch({ overlay: { type: 'dependency', arg: 'passport' } }));
    const dialog = await screen.findByRole('dialog', { name: /Choose what “Renew passport” depends on/ });
    fireEvent.click(within(dialog).getByRole('option', { name: 'Get visa' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(w.app.ui.get().overlay).toBeNull());
    expect(await w.sql("SELECT predecessor_id AS p FROM task_dependencies WHERE successor_id = 'passport' AND deleted_at IS NULL")).toEqual([{ p: 'visa' }]);
    expect(within(await screen.findByRole('list', { name: 'Depends on…' })).getByText('Get visa')).toBeTruthy();
  });

  it('adds a first dependency from the editor\'s actions menu', async () => {
    const w = await panelOn('passport');
    await screen.findByText('No sub-tasks yet');
    fireEvent.click(await waitFor(() => document.getElementById('anchor-editor-more') as HTMLElement));
    fireEvent.click(await screen.findByRole('menuitem', { name: 'Depends on…' }));
    const dialog = await screen.findByRole('dialog', { name: /Choose what “Renew passport” depends on/ });
    fireEvent.click(within(dialog).getByRole('option', { name: 'Get visa' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save' }));
    await waitFor(async () => expect(await w.sql("SELECT predecessor_id AS p FROM task_dependencies WHERE successor_id = 'passport' AND deleted_at IS NULL")).toEqual([{ p: 'visa' }]));
  });
});
