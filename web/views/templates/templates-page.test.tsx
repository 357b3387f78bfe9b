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
});
