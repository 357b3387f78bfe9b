// @vitest-environment jsdom
// The task window on a real store: its states, its close after the editor's
// flush, a delete that keeps or hands over its undo, and the main window's relay.
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { createCloseFlow, failedCountOf } from './close-flow';
import { deleteFromWindow } from './task-delete';
import { isTaskWindowSender, relayTaskWindowResults } from './task-results';
import { bareApp } from '../../app/testing/bare-app';
import { K } from '../../core/k';
import { dressReadonlyEditor } from './readonly-dress';
import { TaskStateView, type TaskViewKind } from './TaskStateView';
import { TaskWindow } from './TaskWindow';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'p', listId: 'home', title: 'Plan the trip', order: 0 } },
  { kind: 'task.insert', row: { id: 'c', listId: 'home', parentId: 'p', title: 'Book the train', order: 0 } },
  { kind: 'task.setLists', taskId: 'p', listIds: ['home'] },
];

afterEach(cleanup);
configure({ asyncUtilTimeout: 20_000 });

describe('closing a task window', () => {
  const deps = (close: () => Promise<void>) => {
    const error = vi.fn();
    return { flow: createCloseFlow({ close, title: () => 'Plan', error, log: () => {} }), error };
  };

  it('waits for the flush, and asks the host even when the flush failed', async () => {
    const order: string[] = [];
    const { flow } = deps(async () => void order.push('close'));
    flow.register({ flush: async () => void order.push('flush'), failed: () => 0, retry: async () => {} });
    await flow.request();
    const stop = flow.register({ flush: () => Promise.reject(new Error('offline')), failed: () => 0, retry: async () => {} });
    await flow.request();
    stop();
    await flow.request();
    expect(order).toEqual(['flush', 'close', 'close', 'close']);
  });

  it('a refusal offers a retry that closes once no write is left failing', async () => {
    const close = vi.fn(async () => {});
    const { flow, error } = deps(close);
    let failed = 1;
    flow.register({ flush: async () => {}, failed: () => failed, retry: async () => void (failed -= 1) });
    flow.refused();
    expect(error).toHaveBeenCalledWith(expect.objectContaining({ key: 'toast.saveFailed', params: { title: { u: 'Plan' } }, group: 'task-window:close' }));
    await flow.retry();
    expect([close.mock.calls.length, flow.refusals()]).toEqual([1, 1]);
    failed = 2;
    await flow.retry();
    expect([close.mock.calls.length, flow.refusals(), error.mock.calls.length]).toEqual([1, 2, 2]);
  });

  it.each([[{ failed: ['title'] }, 1], [{ title: 'x', notes: 'y' }, 2], [null, 0], [{ failed: [] }, 0]])('counts %o as %i failed', (snapshot, n) => {
    expect(failedCountOf(snapshot)).toBe(n);
  });
});

describe('who may report a deleted task', () => {
  it.each([
    ['t1', 'task-t1', true], ['t1', 'task-t2', false], ['t1', 'sticky-t1', false], ['t1', 'task-', false], ['', 'task-x', false],
    ['a.b', 'task-3f2a', true],
  ])('%s from %s', (taskId, from, ok) => {
    expect(isTaskWindowSender(taskId, from)).toBe(ok);
  });
});

describe('deleting from a task window', () => {
  const deps = (accepts: boolean, visible: boolean) => ({
    run: async () => true, committed: async () => {}, mainVisible: vi.fn(async () => visible), mainAccepts: () => accepts,
    handOver: vi.fn(), requestClose: vi.fn(async () => {}), error: vi.fn(),
  });

  it.each([
    [true, true, 'handed', 1], [true, false, 'kept', 0], [false, true, 'kept', 0],
  ] as const)('main takes the report: %s, main shown: %s → %s', async (accepts, visible, outcome, handed) => {
    const d = deps(accepts, visible);
    expect(await deleteFromWindow(d, 'c')).toBe(outcome);
    expect([d.handOver.mock.calls.length, d.requestClose.mock.calls.length]).toEqual([handed, handed]);
  });
});

describe('the task window', { timeout: 90_000 }, () => {
  const store = appsOnStore();

  async function openWindow(mainVisible: boolean) {
    const main = await store.open(seed);
    const win = await main.peer('task-p');
    store.afterTest(win.close);
    const { app } = win;
    const close = vi.spyOn(app.platform.windows, 'close').mockResolvedValue(undefined);
    vi.spyOn(app.platform.lifecycle, 'quitWindows').mockResolvedValue([{ label: 'main', visible: mainVisible }]);
    render(<AppRoot container={app}><TaskWindow instance="p" /></AppRoot>);
    await waitFor(() => expect(document.querySelector('.win-chrome__text')?.textContent).toBe('Plan the trip'));
    // The user's title takes its own direction, so the ellipsis cuts its end in either language.
    expect(document.querySelector('.win-chrome__text')?.getAttribute('dir')).toBe('auto');
    return { main, app, close };
  }

  async function deleteFromMenu() {
    const more = await waitFor(() => {
      const el = document.getElementById('anchor-editor-more');
      if (!el) throw new Error('no more button yet');
      return el;
    });
    act(() => more.click());
    act(() => screen.getByRole('menuitem', { name: /Delete/ }).click());
  }

  it('closes on its own once the undo time passed unused while main is hidden', async () => {
    const { close } = await openWindow(false);
    // The undo wait is the one timer of that length the window sets; run it without waiting eight seconds.
    const real = globalThis.setTimeout;
    const waits: (() => void)[] = [];
    vi.spyOn(globalThis, 'setTimeout').mockImplementation(((run: () => void, ms?: number, ...rest: unknown[]) => {
      if (ms === K.toastUndoMs) waits.push(run);
      return real(run, ms, ...rest);
    }) as typeof setTimeout);
    await deleteFromMenu();
    await screen.findByText('This task was deleted');
    await waitFor(() => expect(waits.length).toBeGreaterThan(0));
    expect(close).not.toHaveBeenCalled();
    act(() => waits.forEach((run) => run()));
    await waitFor(() => expect(close).toHaveBeenCalledTimes(1));
  });

  it('opens a sub-task\'s row menu inside the window', async () => {
    await openWindow(false);
    const tree = await screen.findByRole('tree', { name: 'Sub-tasks' });
    const child = await within(tree).findByRole('treeitem', { name: 'Book the train' });
    child.focus();
    act(() => void fireEvent.keyDown(child, { key: 'F10', code: 'F10', shiftKey: true }));
    const menu = await screen.findByRole('menu', { name: /Actions for .*Book the train/ });
    expect(within(menu).getByRole('menuitem', { name: /Rename/ })).toBeTruthy();
  });

  it('shows "not found" for a task it does not know, with the bar on the product name', async () => {
    const main = await store.open(seed);
    const win = await main.peer('task-gone');
    store.afterTest(win.close);
    render(<AppRoot container={win.app}><TaskWindow instance="gone" /></AppRoot>);
    expect(await screen.findByText('Task not found')).toBeTruthy();
    expect(document.querySelector('.win-chrome__text')?.textContent).toBe('Nivora');
    expect(screen.getByRole('button', { name: 'Show in main window' })).toBeTruthy();
  });

  it('shows the task in the bar, keeps the undo while main is hidden, and comes back on undo', async () => {
    const { close } = await openWindow(false);
    await deleteFromMenu();
    const undo = await screen.findByRole('button', { name: 'Undo' });
    expect(screen.getByText('This task was deleted')).toBeTruthy();
    expect(document.querySelector('.win-chrome__text')?.textContent).toBe('Plan the trip');
    fireEvent.click(undo);
    await waitFor(() => expect(document.getElementById('anchor-editor-more')).toBeTruthy());
    expect(close).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Close window' }));
    await waitFor(() => expect(close).toHaveBeenCalledTimes(1));
  });

  it('hands the undo to a shown main window and closes', async () => {
    const { main, close } = await openWindow(true);
    const stop = relayTaskWindowResults(main.app);
    store.afterTest(stop);
    await deleteFromMenu();
    await waitFor(() => expect(close).toHaveBeenCalledTimes(1));
    const toast = await waitFor(() => {
      const found = main.app.feedback.store.getState().toasts.find((t) => t.key === 'toast.deletedWithSub');
      if (!found) throw new Error('no toast yet');
      return found;
    });
    expect([toast.params, toast.action?.labelKey]).toEqual([{ title: { u: 'Plan the trip' }, n: 1 }, 'common.undo']);
  });

  it('keeps the undo after the editor moved it to another task, which the main window would not take from it', async () => {
    const { main, app, close } = await openWindow(true);
    const asked = vi.mocked(app.platform.lifecycle.quitWindows);
    const stop = relayTaskWindowResults(main.app);
    store.afterTest(stop);
    act(() => app.router.openTask('c'));
    await waitFor(() => expect(document.querySelector('.win-chrome__text')?.textContent).toBe('Book the train'));
    const committed = vi.spyOn(app.readModel, 'committed');
    await deleteFromMenu();
    await waitFor(() => expect(committed).toHaveBeenCalled());
    await act(async () => void (await committed.mock.results[0]?.value));
    // It never asked whether main is shown: the report would have been refused there.
    expect([asked.mock.calls.length, close.mock.calls.length]).toEqual([0, 0]);
    fireEvent.click(await screen.findByRole('button', { name: 'Undo' }));
    await waitFor(() => expect(document.getElementById('anchor-editor-more')).toBeTruthy());
    expect(app.data.snapshot().tasks.find((t) => t.id === 'c')?.deletedAt ?? null).toBeNull();
    expect(close).not.toHaveBeenCalled();
    expect(main.app.feedback.store.getState().toasts.filter((t) => t.key.startsWith('toast.deleted'))).toEqual([]);
  });
});

describe('the task window\'s states', () => {
  const apps: ReturnType<typeof bareApp>[] = [];
  afterEach(() => apps.splice(0).forEach((a) => a.disposeAll()));

  function show(kind: Exclude<TaskViewKind, 'editor'>) {
    const app = bareApp('task');
    apps.push(app);
    const actions = { showInMain: vi.fn(), close: vi.fn(), undo: vi.fn(), unlock: vi.fn() };
    render(<AppRoot container={app}><TaskStateView kind={kind} title="Plan" canUndo={false} actions={actions} /></AppRoot>);
    return actions;
  }

  // Each state says why, and offers its own way out.
  it.each([
    ['notfound', 'Task not found', 'Show in main window', 'showInMain'],
    ['locked', 'This list is locked', 'Unlock', 'unlock'],
    ['noaccess', 'You don’t have access', 'Close window', 'close'],
  ] as const)('%s: "%s" with "%s"', (kind, title, button, action) => {
    const actions = show(kind);
    expect(screen.getByText(title)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: button }));
    expect(actions[action]).toHaveBeenCalledOnce();
  });

  it('draws the shape of the editor while loading: a title, six properties and three sub-task rows', () => {
    show('loading');
    const body = document.querySelector('.win-body[aria-busy="true"]') as HTMLElement;
    expect([body.querySelectorAll('.editor-card .prop').length, body.querySelectorAll('.skeleton-row').length]).toEqual([6, 3]);
    expect(screen.getByRole('status').textContent).toBe('Loading task…');
  });

  it('gives the focus to the no-access state\'s action when it appears', () => {
    show('noaccess');
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Close window' }));
  });

  it('dresses a viewer\'s editor: empty values read as a dash and the pickers cannot be changed', () => {
    const frame = document.createElement('div');
    frame.innerHTML = `<div class="win-body">
      <span class="date-field__value is-empty">Add date</span><textarea placeholder="Notes"></textarea>
      <div class="input date-field"></div><div class="input select"></div><div role="radiogroup"></div></div>`;
    dressReadonlyEditor(frame);
    const at = (sel: string) => frame.querySelector(sel) as HTMLElement;
    expect([
      at('.date-field__value').textContent, at('textarea').getAttribute('placeholder'),
      at('.date-field').getAttribute('aria-disabled'), at('.select').getAttribute('aria-disabled'), at('[role="radiogroup"]').getAttribute('aria-readonly'),
    ]).toEqual(['—', '—', 'true', 'true', 'true']);
  });
});
