// @vitest-environment jsdom
// The editor's menus in the main window on a real store: the task's actions
// from the more button, and the collapsed breadcrumb's path.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../app/AppRoot';
import { appsOnStore } from '../app/testing/app-on-store';
import type { WriteOp } from '../commands/store-shapes';
import { WindowTree } from '../shell/mount-window';
import type { MenuEntry } from '../ui/kit/menu-model';
import { rowsById } from '../views/models/view-index';
import { taskWindowMenuItems } from '../windows/task/TaskWindowMenu';
import { crumbItems, editorActionItems, shownEditorMenu } from './editor-menu-items';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'p', listId: 'home', title: 'Plan the trip', order: 0 } },
  { kind: 'task.insert', row: { id: 'c', listId: 'home', parentId: 'p', title: 'Book the train', order: 0 } },
  { kind: 'task.setLists', taskId: 'p', listIds: ['home'] },
];

afterEach(cleanup);
// Lazy chunks and store round trips are slow on a loaded machine.
configure({ asyncUtilTimeout: 20_000 });

describe('the editor menu records', () => {
  // The overlay's anchor and align fall back per menu; other menus are not ours.
  it.each([
    ['editor', { type: 'menu', menu: 'editor', arg: 't' }, { menu: 'editor', anchor: 'anchor-editor-more', arg: 't', align: 'end' }],
    ['crumbs', { type: 'menu', menu: 'crumbs', anchor: '', arg: 't', align: 'start' }, { menu: 'crumbs', anchor: 'anchor-crumbs', arg: 't', align: 'start' }],
    ['editor, its save message shown', { type: 'menu', menu: 'editor', arg: 't', prevNext: true }, { menu: 'editor', anchor: 'anchor-editor-more', arg: 't', align: 'end', prevNext: true }],
    ['another menu', { type: 'menu', menu: 'account' }, null],
    ['a dialog', { type: 'move', arg: 't' }, null],
  ])('%s', (_label, overlay, expected) => {
    expect(shownEditorMenu(overlay)).toEqual(expected);
  });

  const acts = (items: readonly MenuEntry[]) => items.map((i) => (typeof i === 'object' && 'label' in i ? `${i.act}:${i.arg}${i.disabled ? ':off' : ''}` : i));
  const head = ['duplicate:t', 'moveDialog:t', 'listsPicker:t:off', 'openList:home', 'saveTemplate:t', 'dependency:t', 'copyLink:t', '-', 'deleteTask:t'];
  // The panel and the task window share one list: both end with the sticky
  // note where windows exist; the window drops "show in list".
  it.each([
    ['the panel with windows', editorActionItems('t', 'home', true, true), [...head, 'openStickyFamily:t']],
    ['the panel without windows', editorActionItems('t', 'home', true, false), head],
    ['the task window', taskWindowMenuItems('t', true), [...head.filter((a) => !a.startsWith('openList')), 'openStickyFamily:t']],
    // The save message took the header's arrows: the menu leads with them.
    ['the panel with its save message', editorActionItems('t', 'home', true, false, true), ['prevTask:t', 'nextTask:t', '-', ...head]],
    ['the task window with its save message', taskWindowMenuItems('t', true, true), ['prevTask:t', 'nextTask:t', '-', ...head.filter((a) => !a.startsWith('openList')), 'openStickyFamily:t']],
  ])('lists the actions of %s in order', (_label, items, expected) => {
    expect(acts(items)).toEqual(expected);
  });

  it('lists the crumbs with their acts', () => {
    const crumbs = crumbItems([{ kind: 'project', id: 'pr', name: 'Trips' }, { kind: 'list', id: 'home', name: 'Home' }, { kind: 'parent', id: 'p', name: 'Plan' }], () => 'teal');
    expect(crumbs).toEqual([
      { label: 'Trips', user: true, act: 'setScope', arg: 'pr', icon: 'obj.project' },
      { label: 'Home', user: true, act: 'openList', arg: 'home', dot: 'teal' },
      { label: 'Plan', user: true, act: 'openTask', arg: 'p', icon: 'obj.subtasks' },
    ]);
  });
});

describe('the editor menus in the side panel', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  async function openSubtask() {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'workspace', list: 'home' }));
    await screen.findByRole('heading', { level: 1, name: 'Home' });
    act(() => w.app.router.openTask('c'));
    await screen.findByRole('textbox', { name: 'Task title' });
    return w;
  }

  it('opens the actions menu; "Move to" leaves the move dialog open after the menu closes', async () => {
    const w = await openSubtask();
    fireEvent.click(document.getElementById('anchor-editor-more') as HTMLElement);
    const menu = await screen.findByRole('menu');
    expect(screen.getByRole('menuitem', { name: /Add to other lists/ }).getAttribute('aria-disabled')).toBe('true');
    expect(menu.textContent).toContain('Delete task');
    fireEvent.click(screen.getByRole('menuitem', { name: /Move to/ }));
    await waitFor(() => expect(w.app.ui.get().overlay).toEqual({ type: 'move', arg: 'c' }));
  });

  it('collapses the path of a subtask into a menu whose parent item opens the parent', async () => {
    const w = await openSubtask();
    fireEvent.click(document.getElementById('anchor-crumbs') as HTMLElement);
    await screen.findByRole('menu');
    expect(screen.getAllByRole('menuitem').map((i) => i.textContent)).toEqual(['Home', 'Plan the trip']);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Plan the trip' }));
    await waitFor(() => expect(w.app.ui.get().panel).toEqual({ taskId: 'p' }));
    expect(w.app.ui.get().overlay).toBeNull();
  });

  it('offers a viewer of the task no actions menu, while its path still opens', async () => {
    const w = await openSubtask();
    await w.executor.execute(
      "INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ('s1', 'list', 'home', 'Home', 'viewer', 'active', NULL, '2026-01-01T00:00:00Z')",
      [],
    );
    await act(() => w.app.readModel.deviceChanged());
    await waitFor(() => expect(rowsById(w.app.readModel.store.getState().model).get('c')?.access).toBe('viewer'));
    act(() => w.app.ui.patch({ overlay: { type: 'menu', menu: 'editor', anchor: 'anchor-crumbs', arg: 'c' } }));
    await act(() => new Promise((ok) => setTimeout(ok, 50)));
    expect(screen.queryByRole('menu')).toBeNull();
    act(() => w.app.ui.patch({ overlay: { type: 'menu', menu: 'crumbs', anchor: 'anchor-crumbs', arg: 'c', align: 'start' } }));
    await screen.findByRole('menu');
    expect(screen.getAllByRole('menuitem').map((i) => i.textContent)).toEqual(['Home', 'Plan the trip']);
  });
});
