// @vitest-environment jsdom
// The workspace sidebar and its dialogs on a real store: tree keys with their
// announcements, inline names that commit once, and the set-PIN checks.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import type { SqlExecutor } from '../../store/executor';
import type { WriteOp } from '../../commands/store-shapes';
import { appsOnStore } from '../../app/testing/app-on-store';
import { WorkspaceNav } from './WorkspaceNav';
import { WorkspaceOverlays } from './WorkspaceDialogs';

const seed: WriteOp[] = [
  { kind: 'project.insert', row: { id: 'P1', name: 'Work', order: 0 } },
  { kind: 'project.insert', row: { id: 'P2', name: 'Home', order: 1 } },
  { kind: 'list.insert', row: { id: 'A', title: 'Errands', order: 0 } },
  { kind: 'list.insert', row: { id: 'B', title: 'Chores', order: 1 } },
];

afterEach(cleanup);

type Sql = Pick<SqlExecutor, 'select'>;
const names = async (executor: Sql, table: 'lists' | 'projects', column: string) =>
  (await executor.select(`SELECT ${column} AS v FROM ${table} WHERE deleted_at IS NULL ORDER BY "order", id`)).map((r) => r.v);

const row = (id: string) => document.querySelector(`[data-nav-id="${id}"]`) as HTMLElement;
const press = (el: Element, key: string, init: KeyboardEventInit = {}) => act(() => void fireEvent.keyDown(el, { key, ...init }));
const status = () => (document.querySelector('.ws-nav [role="status"][aria-live]') as HTMLElement).textContent;

// A real store under a busy machine answers slowly; the waits allow for it.
describe('the workspace sidebar', { timeout: 20000 }, () => {
  const store = appsOnStore();

  async function sidebar() {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WorkspaceNav app={w.app} /><WorkspaceOverlays app={w.app} /></AppRoot>);
    await screen.findByText('Errands', undefined, { timeout: 5000 });
    return w;
  }

  it('walks the tree by arrows, moves entries by Alt+arrows and reads the place out', async () => {
    const { app, executor } = await sidebar();
    row('P1').focus();
    press(row('P1'), 'ArrowUp');
    expect(document.activeElement).toBe(row('scope-all'));
    press(row('scope-all'), 'End');
    expect(document.activeElement).toBe(row('P2'));
    // At the top nothing moves and the edge is announced.
    row('P1').focus();
    press(row('P1'), 'ArrowUp', { altKey: true });
    await waitFor(() => expect(status()).toBe('Already at the top'), { timeout: 5000 });
    expect(await names(executor, 'projects', 'name')).toEqual(['Work', 'Home']);
    press(row('P1'), 'ArrowDown', { altKey: true });
    await waitFor(() => expect(status()).toBe('Work, position 2 of 2'), { timeout: 5000 });
    expect(await names(executor, 'projects', 'name')).toEqual(['Home', 'Work']);
    // Enter on a project scopes the workspace to it; Shift+F10 opens the row's menu.
    press(row('P1'), 'Enter');
    expect(app.ui.get().scope).toBe('P1');
    press(row('P1'), 'F10', { shiftKey: true });
    expect(app.ui.get().overlay).toMatchObject({ type: 'menu', menu: 'project', arg: 'P1' });
  });

  it('commits an inline name once, whether Enter or leaving the field ends it', async () => {
    const { executor } = await sidebar();
    fireEvent.click(screen.getByRole('button', { name: 'New list' }));
    const field = await screen.findByRole('textbox', { name: 'List name' }, { timeout: 5000 });
    fireEvent.change(field, { target: { value: 'Groceries' } });
    press(field, 'Enter');
    fireEvent.blur(field);
    await screen.findByText('Groceries', undefined, { timeout: 5000 });
    expect(await names(executor, 'lists', 'title')).toEqual(['Errands', 'Chores', 'Groceries']);
    // F2 renames; spaces only keep the old name.
    row('A').focus();
    press(row('A'), 'F2');
    const rename = await screen.findByRole('textbox', { name: 'Rename' }, { timeout: 5000 });
    fireEvent.change(rename, { target: { value: '   ' } });
    press(rename, 'Enter');
    await waitFor(() => expect(screen.queryByRole('textbox', { name: 'Rename' })).toBeNull());
    expect(await names(executor, 'lists', 'title')).toEqual(['Errands', 'Chores', 'Groceries']);
  });

  it('cancels a blank create and gives the focus back to the add button', async () => {
    const { app } = await sidebar();
    const add = screen.getByRole('button', { name: 'New project' });
    fireEvent.click(add);
    const field = await screen.findByRole('textbox', { name: 'Project name' });
    press(field, 'Escape');
    expect(app.ui.get().creating).toBeNull();
    expect(document.activeElement).toBe(add);
  });

  // Each case fills both fields and submits; none of them may write a lock.
  it.each([
    ['three digits', '123', '123', 'Use 4 to 8 digits.'],
    ['a letter', '12a4', '12a4', 'Use 4 to 8 digits.'],
    ['nine digits', '123456789', '123456789', 'Use 4 to 8 digits.'],
    ['two different PINs', '1234', '1235', 'The PINs don’t match.'],
    ['a valid PIN without a session that can set one', '1234', '1234', 'Couldn’t complete that. Try again.'],
  ])('checks the set-PIN fields: %s', async (_label, pin, confirm, message) => {
    const { app, executor } = await sidebar();
    act(() => app.ui.patch({ overlay: { type: 'setPinFirst', arg: 'A' } }));
    const dialog = await screen.findByRole('dialog');
    const [first, second] = dialog.querySelectorAll('input');
    fireEvent.change(first as HTMLInputElement, { target: { value: pin } });
    fireEvent.change(second as HTMLInputElement, { target: { value: confirm } });
    fireEvent.click(screen.getByRole('button', { name: 'Set PIN and lock' }));
    await waitFor(() => expect(dialog.textContent).toContain(message), { timeout: 5000 });
    expect(await executor.select('SELECT * FROM local_locks')).toEqual([]);
    // Typing again clears the field's error.
    fireEvent.change(first as HTMLInputElement, { target: { value: `${pin}0` } });
    if (message !== 'Couldn’t complete that. Try again.') await waitFor(() => expect(dialog.querySelector('[role="alert"]')).toBeNull());
  });

  it('chooses a colour from the menu\'s submenu, with Back returning to the colour item', async () => {
    const { app, executor } = await sidebar();
    act(() => app.ui.patch({ overlay: { type: 'menu', menu: 'list', arg: 'A', anchor: 'nav-A' } }));
    const colour = await screen.findByRole('menuitem', { name: 'Color' });
    act(() => colour.focus());
    press(colour, 'ArrowRight');
    fireEvent.click(await screen.findByRole('menuitem', { name: 'Back' }));
    await waitFor(() => expect(document.activeElement?.getAttribute('data-act')).toBe('colourPicker'));
    expect(screen.queryByRole('menuitemradio', { name: 'Teal' })).toBeNull();
    press(document.activeElement as Element, 'Enter');
    fireEvent.click(await screen.findByRole('menuitemradio', { name: 'Teal' }));
    await waitFor(async () => expect(await names(executor, 'lists', 'color')).toEqual(['teal', null]), { timeout: 5000 });
    expect(app.ui.get().overlay).toBeNull();
  });

  it('selects All lists for a route to a list that is gone', async () => {
    const { app } = await sidebar();
    act(() => app.router.navigate({ view: 'workspace', list: 'deleted-list' }));
    await waitFor(() => expect(row('all').getAttribute('aria-selected')).toBe('true'));
  });

  it('offers to create a smart list when there is none, and says so when they cannot load', async () => {
    const { executor } = await sidebar();
    const empty = (await screen.findByText('No smart lists yet', undefined, { timeout: 5000 })).parentElement as HTMLElement;
    expect(empty.querySelector('.ws-nav__empty-body')?.textContent).toBe('Save a filter as a smart list to see matching tasks from every list.');
    expect(empty.querySelector('button')?.textContent).toBe('New smart list');
    await executor.execute('DROP TABLE smart_lists');
    // Any change of data reloads the smart lists.
    fireEvent.click(screen.getByRole('button', { name: 'New list' }));
    const field = await screen.findByRole('textbox', { name: 'List name' }, { timeout: 5000 });
    fireEvent.change(field, { target: { value: 'Groceries' } });
    press(field, 'Enter');
    expect((await screen.findByRole('alert', undefined, { timeout: 5000 })).textContent).toBe('Couldn’t complete that. Try again.');
  });

  it.each([
    ['owner', 'P1', 'project', 'Shared by you'],
    ['editor', 'A', 'list', 'Shared with you · Editor'],
    ['viewer', 'B', 'list', 'Shared with you · Viewer'],
  ])('marks an entry shared as %s', async (role, id, entity, mark) => {
    const { app, executor } = await sidebar();
    await executor.execute(
      "INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ('s1', $1, $2, 'Shared', $3, 'active', NULL, '2026-01-01T00:00:00Z')",
      [entity, id, role],
    );
    await act(() => app.readModel.deviceChanged());
    await waitFor(() => expect(row(id).querySelector(`[aria-label="${mark}"]`)).not.toBeNull(), { timeout: 5000 });
  });

  it('shows a name that does not fit in full as a tooltip, and none for one that fits', async () => {
    await sidebar();
    const name = row('A').querySelector('.nav-row__name') as HTMLElement;
    Object.defineProperty(name, 'scrollWidth', { configurable: true, value: 90 });
    Object.defineProperty(name, 'clientWidth', { configurable: true, value: 60 });
    fireEvent.pointerEnter(name);
    expect(name.getAttribute('data-tip')).toBe('Errands');
    Object.defineProperty(name, 'clientWidth', { configurable: true, value: 90 });
    fireEvent.pointerEnter(name);
    expect(name.hasAttribute('data-tip')).toBe(false);
  });
});

describe('duplicating a smart list', { timeout: 20000 }, () => {
  const store = appsOnStore();

  it('opens the copy', async () => {
    const w = await store.open([...seed, { kind: 'smartList.insert', row: { id: 'sl_do', name: 'Do now', rules: { v: 1, prio: ['do'] }, sortOrder: 0 } }]);
    render(<AppRoot container={w.app}><WorkspaceNav app={w.app} /><WorkspaceOverlays app={w.app} /></AppRoot>);
    await screen.findByText('Do now', undefined, { timeout: 5000 });
    act(() => w.app.ui.patch({ overlay: { type: 'menu', menu: 'smart', arg: 'sl_do' } }));
    fireEvent.click(await screen.findByRole('menuitem', { name: 'Duplicate' }));
    await waitFor(() => expect(w.app.router.current).toMatchObject({ view: 'workspace', smart: expect.not.stringMatching(/^sl_do$/) }), { timeout: 5000 });
    const copies = await w.executor.select('SELECT id FROM smart_lists WHERE id <> $1 AND deleted_at IS NULL', ['sl_do']);
    expect(w.app.router.current).toMatchObject({ smart: copies[0]?.id });
  });
});
