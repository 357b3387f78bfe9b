// @vitest-environment jsdom
// Templates on a real store: saving a task as a template (a blank name is
// refused), the page's card renamed with F2 (spaces keep the name), applied
// to a list (that list opens with the new task), and deleted with Delete.
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { WindowTree } from '../../shell/mount-window';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 't1', listId: 'home', title: 'Weekly review', order: 0 } },
  { kind: 'task.insert', row: { id: 't1a', listId: 'home', parentId: 't1', title: 'Inbox zero', order: 0 } },
  { kind: 'task.setLists', taskId: 't1', listIds: ['home'] },
];

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

describe('the templates page and dialogs', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  it('saves, renames, applies and deletes a template', async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'workspace', list: 'home' }));
    await screen.findByRole('heading', { level: 1, name: 'Home' }, { timeout: 30_000 });
    act(() => w.app.ui.patch({ overlay: { type: 'saveTemplate', arg: 't1' } }));
    const dialog = await screen.findByRole('dialog', { name: 'Save “Weekly review” as a template' });
    await within(dialog).findByText(/Saved with the template: title.*sub-tasks/);
    const name = dialog.querySelector('[data-field="tplName"]') as HTMLInputElement;
    expect(name.value).toBe('Weekly review');
    fireEvent.change(name, { target: { value: '  ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save' }));
    expect(within(dialog).getByText('Enter a name.')).toBeTruthy();
    fireEvent.change(name, { target: { value: 'Review' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save' }));
    const live = () => w.executor.select('SELECT id, name FROM templates WHERE deleted_at IS NULL');
    await waitFor(async () => expect((await live()).map((r) => r.name)).toEqual(['Review']));

    act(() => w.app.router.navigate({ view: 'templates' }));
    const card = await screen.findByRole('article', { name: 'Review' });
    expect(card.textContent).toContain('1 sub-task');
    const rename = async (text: string) => {
      fireEvent.keyDown(card, { key: 'F2' });
      const field = (await within(card).findByRole('textbox')) as HTMLInputElement;
      fireEvent.change(field, { target: { value: text } });
      await waitFor(() => expect(field.value).toBe(text));
      fireEvent.keyDown(field, { key: 'Enter' });
      await waitFor(() => expect(within(card).queryByRole('textbox')).toBeNull());
    };
    await rename('   ');
    await rename('Weekly');
    await waitFor(async () => expect((await live()).map((r) => r.name)).toEqual(['Weekly']));

    fireEvent.click(await screen.findByRole('button', { name: 'Add to a list…' }));
    fireEvent.click(await screen.findByRole('menuitem', { name: /Home/ }));
    const applied = () => w.executor.select("SELECT t.title, c.title AS child FROM tasks t JOIN tasks c ON c.parent_id = t.id WHERE t.list_id = 'home' AND t.title = $1", ['Weekly']);
    await waitFor(async () => expect(await applied()).toEqual([{ title: 'Weekly', child: 'Inbox zero' }]));
    await waitFor(() => expect(w.app.router.current).toMatchObject({ view: 'workspace', list: 'home' }));
    expect(w.app.ui.get().justAdded).toBeTruthy();

    act(() => w.app.router.navigate({ view: 'templates' }));
    fireEvent.keyDown(await screen.findByRole('article', { name: 'Weekly' }), { key: 'Delete' });
    await waitFor(async () => expect(await live()).toEqual([]));
    await screen.findByText('No templates yet');
  });

  it('chooses the task by keyboard, applies through the card menu\'s submenu and edits the sub-tasks', async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'templates' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Save a task as a template' }, { timeout: 30_000 }));
    const chooser = await screen.findByRole('dialog', { name: 'Choose a task' });
    const search = within(chooser).getByRole('searchbox', { name: 'Search tasks' });
    fireEvent.change(search, { target: { value: 'review' } });
    await within(chooser).findByRole('option', { name: /Weekly review/ });
    // Up from no option goes to the last one.
    fireEvent.keyDown(search, { key: 'ArrowUp' });
    expect(within(chooser).getByRole('option', { selected: true }).textContent).toContain('Weekly review');
    fireEvent.keyDown(search, { key: 'Enter' });
    const save = await screen.findByRole('dialog', { name: 'Save “Weekly review” as a template' });
    fireEvent.click(within(save).getByRole('button', { name: 'Save' }));
    const children = async () => {
      const rows = await w.executor.select('SELECT payload_json FROM templates WHERE deleted_at IS NULL');
      return rows.map((r) => (JSON.parse(String(r.payload_json)) as { root: { children: { title: string }[] } }).root.children.map((c) => c.title));
    };
    await waitFor(async () => expect(await children()).toEqual([['Inbox zero']]));
    // The chooser's field is gone with it, so focus falls back to the page's action.
    await waitFor(() => expect(document.activeElement?.id).toBe('tpl-from-task'));

    const card = await screen.findByRole('article', { name: 'Weekly review' });
    fireEvent.click(within(card).getByRole('button', { name: 'Template actions' }));
    const opener = await screen.findByRole('menuitem', { name: 'Add to a list…' });
    act(() => opener.focus());
    fireEvent.keyDown(opener, { key: 'ArrowRight' });
    fireEvent.click(await screen.findByRole('menuitem', { name: 'Back' }));
    await waitFor(() => expect(document.activeElement?.getAttribute('data-act')).toBe('lists'));
    expect(screen.queryByRole('menuitem', { name: /Home/ })).toBeNull();
    fireEvent.keyDown(document.activeElement as Element, { key: 'ArrowRight' });
    fireEvent.click(await screen.findByRole('menuitem', { name: /Home/ }));
    await waitFor(() => expect(w.app.router.current).toMatchObject({ view: 'workspace', list: 'home' }));
    const copies = await w.executor.select("SELECT id FROM tasks WHERE list_id = 'home' AND title = 'Weekly review' AND deleted_at IS NULL");
    expect(copies).toHaveLength(2);

    act(() => w.app.router.navigate({ view: 'templates' }));
    fireEvent.click(within(await screen.findByRole('article', { name: 'Weekly review' })).getByRole('button', { name: 'Template actions' }));
    fireEvent.click(await screen.findByRole('menuitem', { name: 'Edit sub-tasks…' }));
    const edit = await screen.findByRole('dialog', { name: 'Edit sub-tasks' });
    const add = within(edit).getByRole('textbox', { name: 'Add a sub-task' });
    fireEvent.change(add, { target: { value: 'Plan week' } });
    fireEvent.keyDown(add, { key: 'Enter' });
    const rows = () => [...edit.querySelectorAll('li')];
    await waitFor(() => expect(rows().map((r) => r.textContent)).toEqual(['Inbox zero', 'Plan week']));
    fireEvent.click(within(rows()[1] as HTMLElement).getByRole('button', { name: 'Move up' }));
    await waitFor(() => expect(rows().map((r) => r.textContent)).toEqual(['Plan week', 'Inbox zero']));
    // Removing the last row leaves no row to take its place: focus goes to the add field.
    fireEvent.click(within(rows()[1] as HTMLElement).getByRole('button', { name: 'Remove' }));
    await waitFor(() => expect(document.activeElement).toBe(add));
    fireEvent.click(within(edit).getByRole('button', { name: 'Save' }));
    await waitFor(async () => expect(await children()).toEqual([['Plan week']]));
  });
});
