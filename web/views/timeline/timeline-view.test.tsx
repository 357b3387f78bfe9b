// @vitest-environment jsdom
// The timeline on a real store: the label tree folds and moves at the keys,
// the next arrow reaches a bar, Alt with an arrow moves its dates in SQLite
// and the undo puts them back; stored preferences of the wrong type fall back field by field.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { addDays } from '../../core/calendar/local-date';
import { localDateOf } from '../../core/calendar/zone';
import { WindowTree } from '../../shell/mount-window';
import { readViewPrefs, writeViewPrefs } from '../../store/view-prefs';
import { readTimelinePrefs } from './timeline-prefs';

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const today = localDateOf(new Date().toISOString());
const day = (n: number) => addDays(today, n);

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'plans', title: 'Plans', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'plans', title: 'Draft', order: 0, startDate: day(-1), dueDate: day(2) } },
  { kind: 'task.insert', row: { id: 'b', listId: 'plans', title: 'Review', order: 1, dueDate: day(4) } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['plans'] },
  { kind: 'task.setLists', taskId: 'b', listIds: ['plans'] },
] as WriteOp[];

const rowOf = (id: string) => document.getElementById(`tl-row-${id}`) as HTMLElement;

describe('the timeline view', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  async function open() {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'timeline' }));
    await waitFor(() => expect(document.getElementById('bar-a')).not.toBeNull());
    return w;
  }

  it('folds and moves in the label tree, and the next arrow reaches the bar', async () => {
    await open();
    expect(document.getElementById('ms-b')).not.toBeNull();
    const list = rowOf('plans');
    list.focus();
    fireEvent.keyDown(list, { key: 'ArrowLeft' });
    await waitFor(() => expect(rowOf('plans').getAttribute('aria-expanded')).toBe('false'));
    expect(document.getElementById('bar-a')).toBeNull();
    fireEvent.keyDown(rowOf('plans'), { key: 'ArrowRight' });
    await waitFor(() => expect(document.getElementById('bar-a')).not.toBeNull());
    fireEvent.keyDown(rowOf('plans'), { key: 'ArrowDown' });
    await waitFor(() => expect(document.activeElement).toBe(rowOf('a')));
    fireEvent.keyDown(rowOf('a'), { key: 'ArrowRight' });
    expect(document.activeElement?.id).toBe('bar-a');
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'ArrowLeft' });
    expect(document.activeElement).toBe(rowOf('a'));
  });

  it('moves a bar with Alt and the arrows, and the undo restores both dates', async () => {
    const { app, executor } = await open();
    const dates = async () => (await executor.select('SELECT start_date, due_date FROM tasks WHERE id = $1', ['a']))[0];
    const bar = document.getElementById('bar-a') as HTMLElement;
    bar.focus();
    fireEvent.keyDown(bar, { key: 'ArrowRight', altKey: true });
    await waitFor(async () => expect(await dates()).toEqual({ start_date: day(0), due_date: day(3) }));
    fireEvent.keyDown(document.getElementById('bar-a') as HTMLElement, { key: 'ArrowLeft', altKey: true });
    fireEvent.keyDown(document.getElementById('bar-a') as HTMLElement, { key: 'ArrowLeft', altKey: true });
    await waitFor(async () => expect(await dates()).toEqual({ start_date: day(-2), due_date: day(1) }));
    await act(() => app.undo.run());
    await waitFor(async () => expect(await dates()).toEqual({ start_date: day(-1), due_date: day(2) }));
    expect(screen.getByRole('toolbar', { name: 'Timeline' })).toBeTruthy();
  });

  it('takes the row shortcuts on a focused bar and row: done and its undo, inline rename, move to, delete', async () => {
    const { app, executor } = await open();
    const task = async (id: string) => (await executor.select('SELECT title, status, deleted_at FROM tasks WHERE id = $1', [id]))[0];
    const key = (target: Element, init: KeyboardEventInit) => act(() => void fireEvent.keyDown(target, init));
    (document.getElementById('bar-a') as HTMLElement).focus();
    key(document.activeElement as HTMLElement, { key: 'x', code: 'KeyX' });
    await waitFor(async () => expect((await task('a')).status).toBe('done'));
    await act(() => app.undo.run());
    await waitFor(async () => expect((await task('a')).status).not.toBe('done'));

    rowOf('a').focus();
    key(rowOf('a'), { key: 'F2', code: 'F2' });
    const field = await screen.findByRole('textbox', { name: 'Rename' });
    fireEvent.change(field, { target: { value: 'Second draft' } });
    key(field, { key: 'Enter', code: 'Enter' });
    await waitFor(async () => expect((await task('a')).title).toBe('Second draft'));
    await waitFor(() => expect(rowOf('a').textContent).toContain('Second draft'));

    // Move to opens the row menu on its move submenu; a day later moves the dates.
    (document.getElementById('bar-a') as HTMLElement).focus();
    key(document.activeElement as HTMLElement, { key: 'M', code: 'KeyM', ctrlKey: true, shiftKey: true });
    fireEvent.click(await screen.findByRole('menuitem', { name: /One day later/ }));
    await waitFor(async () => expect(await executor.select('SELECT due_date FROM tasks WHERE id = $1', ['a'])).toEqual([{ due_date: day(3) }]));

    (document.getElementById('ms-b') as HTMLElement).focus();
    key(document.activeElement as HTMLElement, { key: 'Delete', code: 'Delete' });
    await waitFor(async () => expect((await task('b'))?.deleted_at ?? 'gone').not.toBeNull());
    await waitFor(() => expect(document.getElementById('ms-b')).toBeNull());
  });

  it('takes over the zoom and collapsed groups another window stored, and keeps its own', async () => {
    const { app } = await open();
    const stored = () => readViewPrefs(app.platform.storage, app.source.id, 'timeline');
    act(() => {
      writeViewPrefs(app.platform.storage, app.source.id, 'timeline', { ...stored(), zoom: 'weeks', tlCollapsed: { plans: true } });
      globalThis.dispatchEvent(new Event('storage'));
    });
    await waitFor(() => expect(rowOf('plans').getAttribute('aria-expanded')).toBe('false'));
    const route = app.router.current;
    expect(route.view === 'timeline' ? route.options?.timeline : null).toEqual({ zoom: 'weeks' });
    // Its own toggle is written and not taken back.
    fireEvent.keyDown(rowOf('plans'), { key: 'ArrowRight' });
    await waitFor(() => expect(rowOf('plans').getAttribute('aria-expanded')).toBe('true'));
    expect(stored().tlCollapsed).toEqual({});
    act(() => {
      writeViewPrefs(app.platform.storage, app.source.id, 'timeline', { ...stored(), tlCollapsed: { plans: true } });
    });
    // Without an event, the next render notices it.
    act(() => app.ui.patch({ width: 1300 }));
    await waitFor(() => expect(rowOf('plans').getAttribute('aria-expanded')).toBe('false'));
  });
});

describe('stored timeline preferences', () => {
  it.each([
    ['nothing stored', undefined, { zoom: 'days', collapsed: {}, group: 'project', showDone: false }],
    ['every field right', { zoom: 'weeks', tlCollapsed: { p: true }, tlGroup: 'none', showDone: true }, { zoom: 'weeks', collapsed: { p: true }, group: 'none', showDone: true }],
    ['a wrong zoom keeps the rest', { zoom: 'hours', tlCollapsed: { p: true }, showDone: true }, { zoom: 'days', collapsed: { p: true }, group: 'project', showDone: true }],
    ['wrong types default one by one', { zoom: 3, tlCollapsed: ['p'], tlGroup: 7, showDone: 'yes' }, { zoom: 'days', collapsed: {}, group: 'project', showDone: false }],
    ['collapsed entries that are not true are dropped', { tlCollapsed: { p: true, q: 'true', r: false } }, { zoom: 'days', collapsed: { p: true }, group: 'project', showDone: false }],
    ['a list instead of a record', [1, 2], { zoom: 'days', collapsed: {}, group: 'project', showDone: false }],
  ])('%s', (_label, stored, want) => {
    const prefs = readTimelinePrefs(stored);
    expect({ zoom: prefs.zoom, collapsed: prefs.collapsed, group: prefs.options.tlGroup, showDone: prefs.options.showDone }).toEqual(want);
  });
});
