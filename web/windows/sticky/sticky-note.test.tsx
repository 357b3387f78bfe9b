// @vitest-environment jsdom
// The sticky list window on a real store: the quick add shows what it
// understood and adds a dated task, the row menu offers no timer start and
// moves a row, and an indent without a task above is refused aloud.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { ensureStickyCommands } from '../../commands/families/sticky';
import type { RunOutcome } from '../../commands/run-types';
import { NoteQuickAdd } from './NoteQuickAdd';
import { keyboardDropKey } from './sticky-row-actions';
import { StickyNote } from './StickyNote';

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Household', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 't1', title: 'Fix the tap', listId: 'home', order: 0 } },
  { kind: 'task.insert', row: { id: 't2', title: 'Water plants', listId: 'home', order: 1 } },
];

const row = (id: string) => document.getElementById(`task-${id}`) as HTMLElement;

describe('sticky list window', { timeout: 30_000 }, () => {
  const store = appsOnStore();
  const open = async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><StickyNote instance="home" /></AppRoot>);
    await waitFor(() => expect(row('t2')).toBeTruthy());
    const order = async () => (await w.executor.select("SELECT task_id FROM task_lists WHERE list_id = 'home' ORDER BY \"order\"", [])).map((r) => r.task_id);
    return { ...w, order };
  };

  it('adds from the quick add with its chips: the task is dated and its row marked new', async () => {
    const w = await open();
    const field = document.querySelector('.win.sticky .quick-add__input') as HTMLInputElement;
    fireEvent.change(field, { target: { value: 'Call mum tomorrow' } });
    expect(document.querySelector('.qa-preview .badge')?.textContent).toMatch(/Due/);
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(async () => expect(await w.executor.select("SELECT title, due_date FROM tasks WHERE title = 'Call mum'", [])).toHaveLength(1));
    const [added] = await w.executor.select("SELECT id, due_date FROM tasks WHERE title = 'Call mum'", []);
    expect(added?.due_date).toMatch(/^\d{4}-\d{2}-\d{2}$/);
    await waitFor(() => expect(row(String(added?.id)).classList.contains('is-new')).toBe(true));
    expect(field.value).toBe('');
  });

  it('row menu: no timer start, and Move down reorders the list', async () => {
    const w = await open();
    row('t1').focus();
    act(() => void fireEvent.keyDown(row('t1'), { key: 'F10', shiftKey: true }));
    const menu = await screen.findByRole('menu');
    expect(menu.getAttribute('aria-label')).toMatch(/Fix the tap/);
    expect(menu.querySelector('[data-act="startTimer"]')).toBeNull();
    act(() => void fireEvent.click(menu.querySelector('[data-act="moveDown"]') as HTMLElement));
    await waitFor(async () => expect(await w.order()).toEqual(['t2', 't1']));
  });

  it('gives a failed add back to the empty field, and clears it when the retry adds that text', async () => {
    const w = await store.open(seed);
    ensureStickyCommands(w.app);
    const added: string[] = [];
    const refused = { ok: false, error: new Error('refused'), cause: 'refused', toastId: null } as unknown as RunOutcome;
    render(<AppRoot container={w.app}><NoteQuickAdd listId="home" add={async () => refused} onAdded={(id) => added.push(id)} onHelp={() => {}} /></AppRoot>);
    const field = document.querySelector('.quick-add__input') as HTMLInputElement;
    fireEvent.change(field, { target: { value: 'Mend the fence' } });
    await act(async () => void fireEvent.keyDown(field, { key: 'Enter' }));
    expect(field.value).toBe('Mend the fence');
    // The error toast's "Try again" runs the same add again.
    await act(async () => void (await w.app.commands.run('sticky.add', { listId: 'home', text: 'Mend the fence', literal: [] })));
    await waitFor(() => expect(field.value).toBe(''));
    expect(added).toHaveLength(1);
  });

  it('colours the list from its popover, which stays open, and gives the focus back on Escape', async () => {
    const w = await open();
    const button = document.getElementById('anchor-sticky-family-colour') as HTMLElement;
    act(() => void fireEvent.click(button));
    const yellow = await waitFor(() => document.querySelector('.win-menu--colour .swatch[data-arg="yellow"]') as HTMLElement);
    act(() => void fireEvent.click(yellow));
    await waitFor(async () => expect(await w.executor.select("SELECT color FROM lists WHERE id = 'home'", [])).toEqual([{ color: 'yellow' }]));
    expect(document.querySelector('.win-menu--colour')).not.toBeNull();
    act(() => void fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' }));
    await waitFor(() => expect(document.querySelector('.win-menu--colour')).toBeNull());
    await waitFor(() => expect(document.activeElement).toBe(button));
  });

  it.each([['a top-level row', 't1'], ['a sub-task', 'kid']])('Ctrl+Shift+M on %s opens the list in the main window', async (_label, id) => {
    const w = await store.open([...seed, { kind: 'task.insert', row: { id: 'kid', title: 'Buy a washer', listId: 'home', order: 0, parentId: 't1' } }]);
    const emit = vi.spyOn(w.app.platform.bus, 'emit');
    render(<AppRoot container={w.app}><StickyNote instance="home" /></AppRoot>);
    await waitFor(() => expect(row(id)).toBeTruthy());
    row(id).focus();
    act(() => void fireEvent.keyDown(row(id), { key: 'M', code: 'KeyM', ctrlKey: true, shiftKey: true }));
    expect(emit).toHaveBeenCalledWith('nav:open', { path: '/workspace/lists/home' });
    expect(w.app.feedback.store.getState().toasts).toEqual([]);
  });

  it('refuses Ctrl+] on the first row with a message and writes nothing', async () => {
    const w = await open();
    row('t1').focus();
    act(() => void fireEvent.keyDown(row('t1'), { key: ']', code: 'BracketRight', ctrlKey: true }));
    await waitFor(() => expect(w.app.feedback.store.getState().toasts.length).toBeGreaterThan(0));
    const [t1] = await w.executor.select("SELECT parent_id FROM tasks WHERE id = 't1'", []);
    expect(t1?.parent_id).toBeNull();
  });
});

describe('keyboardDropKey', () => {
  // Up only when the target stood above the dragged row; the top level counts as down.
  it.each([
    ['a target above', { source: 'c', target: 'a' }, 'a11y.movedUp'],
    ['a target below', { source: 'a', target: 'c' }, 'a11y.movedDown'],
    ['the top level', { source: 'b', target: null }, 'a11y.movedDown'],
  ] as const)('%s', (_label, drop, key) => {
    expect(keyboardDropKey(['a', 'b', 'c'], drop)).toBe(key);
  });
});
