// @vitest-environment jsdom
// Smart lists on a real store: "Save as smart list" from a filtered list,
// the editor's name check and live count, the saved row in SQLite, and the
// sidebar row with its count, deleted by key and brought back by undo.
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { localDateOf } from '../../core/calendar/zone';
import { WindowTree } from '../../shell/mount-window';

const soon = localDateOf(new Date(Date.now() + 2 * 86_400_000).toISOString());
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 't1', listId: 'home', title: 'Pay rent', order: 0, dueDate: soon } },
  { kind: 'task.insert', row: { id: 't2', listId: 'home', title: 'Paint shed', order: 1 } },
  { kind: 'task.setLists', taskId: 't1', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 't2', listIds: ['home'] },
];

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

describe('smart lists in the workspace', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  it('saves a filtered list as a smart list, refusing a blank name first', async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'workspace', list: 'home' }));
    await screen.findByRole('heading', { level: 1, name: 'Home' }, { timeout: 30_000 });
    fireEvent.click(screen.getByRole('button', { name: 'Filter' }));
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Next 7 days' }));
    fireEvent.click(screen.getByRole('button', { name: 'Filter' }));
    fireEvent.click(screen.getByRole('menuitem', { name: /Save as smart list/ }));
    const dialog = await screen.findByRole('dialog', { name: 'New smart list' });
    expect(within(dialog).getByRole('button', { name: 'Next 7 days' }).getAttribute('aria-pressed')).toBe('true');
    await waitFor(() => expect(dialog.querySelector('[data-smart-count]')?.getAttribute('data-smart-count')).toBe('1'));

    const name = dialog.querySelector('[data-field="smartName"]') as HTMLInputElement;
    fireEvent.change(name, { target: { value: '   ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Create smart list' }));
    expect(within(dialog).getByText('Give the smart list a name.')).toBeTruthy();
    expect(await w.executor.select('SELECT id FROM smart_lists')).toEqual([]);

    fireEvent.change(name, { target: { value: 'This week' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Create smart list' }));
    await waitFor(async () => expect(await w.executor.select('SELECT name, rules_json FROM smart_lists')).toHaveLength(1));
    const [saved] = await w.executor.select('SELECT id, name, rules_json FROM smart_lists');
    expect(saved?.name).toBe('This week');
    expect(JSON.parse(String(saved?.rules_json))).toMatchObject({ due: ['next7'] });
    await screen.findByRole('heading', { level: 1, name: 'This week' });
    expect(w.app.router.current).toMatchObject({ view: 'workspace', smart: saved?.id });

    // The sidebar row counts the matches; Delete removes it and returns to All lists, undo opens it again.
    const navRow = await screen.findByRole('treeitem', { name: /This week/ });
    expect(navRow.querySelector('.nav-row__meta')?.textContent).toBe('1');
    fireEvent.keyDown(navRow, { key: 'Delete' });
    await waitFor(async () => expect(await w.executor.select('SELECT id FROM smart_lists WHERE deleted_at IS NULL')).toEqual([]));
    await waitFor(() => expect(w.app.router.current).toMatchObject({ view: 'workspace', list: 'all' }));
    await act(() => w.app.undo.run());
    await waitFor(() => expect(w.app.router.current).toMatchObject({ view: 'workspace', smart: saved?.id }));
  });
});
