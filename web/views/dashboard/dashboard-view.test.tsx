// @vitest-environment jsdom
// The dashboard in the shell on a real store: its figures, the period and
// the capacity dialog's refusals; the CSV export's outcomes.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { appsOnStore } from '../../app/testing/app-on-store';
import { K } from '../../core/k';
import type { WriteOp } from '../../commands/store-shapes';
import { ShellContent } from '../../shell/ShellContent';
import { readDashboardPrefs } from './dashboard-prefs';
import { exportCsv } from './dashboard-export';
import { dashboardModel } from './dashboard-stats';
import { input, task } from './testing/dashboard-fixtures';

const seed: WriteOp[] = [
  { kind: 'project.insert', row: { id: 'P1', name: '=SUM(1)', order: 0 } },
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'listProject.add', listId: 'home', projectId: 'P1' },
  { kind: 'task.insert', row: { id: 'a', listId: 'home', title: 'Pay rent', order: 0, dueDate: '2020-01-01' } },
  { kind: 'task.insert', row: { id: 'b', listId: 'home', title: 'Buy milk', order: 1 } },
];

afterEach(cleanup);

async function openDashboard(app: AppContainer) {
  render(<AppRoot container={app}><ShellContent /></AppRoot>);
  act(() => app.router.navigate({ view: 'dashboard' }));
  return screen.findByRole('button', { name: 'Edit capacity' }, { timeout: 5000 });
}

describe('the dashboard view', () => {
  const store = appsOnStore();

  it('shows the figures and stores the period chosen', async () => {
    const { app } = await store.open(seed);
    await openDashboard(app);
    const figure = (label: string) =>
      [...document.querySelectorAll('[data-section="now"] dl')].find((dl) => dl.querySelector('dt')?.textContent === label)?.querySelector('dd')?.textContent;
    await waitFor(() => expect(figure('Remaining')).toBe('2'));
    expect(figure('Overdue')).toBe('1');
    expect(screen.getByText('Tight')).toBeTruthy();
    fireEvent.click(screen.getByRole('radio', { name: '7 days' }));
    expect(readDashboardPrefs(app.platform.storage, app.source.id).period).toBe(7);
    expect(app.router.current).toMatchObject({ view: 'dashboard', options: { dashboard: { period: 7 } } });
  });

  // Each refused text keeps the stored capacity and shows the range.
  it.each(['', '0', '51', '12.5', '٥١', 'four'])('refuses the capacity "%s" and saves nothing', async (text) => {
    const { app } = await store.open(seed);
    await openDashboard(app);
    fireEvent.click(await screen.findByRole('button', { name: 'Edit capacity' }));
    const field = await screen.findByRole('textbox', { name: 'Tasks per day' });
    fireEvent.change(field, { target: { value: text } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByText('Enter a number from 1 to 50.')).toBeTruthy();
    expect(readDashboardPrefs(app.platform.storage, app.source.id).dailyCapacity).toBe(4);
    expect(app.ui.get().overlay).toMatchObject({ type: 'dashCapacity' });
    // Closed as a person would, so the next case starts without a modal layer.
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(app.ui.get().overlay).toBeNull();
  });

  it('links a tight verdict to the overdue review', async () => {
    const { app } = await store.open(seed);
    await openDashboard(app);
    const card = (await screen.findByText('Tight')).closest('.dash-tile') as HTMLElement;
    fireEvent.click(within(card).getByRole('button', { name: 'Review overdue tasks' }));
    expect(app.router.current).toMatchObject({ view: 'upcoming' });
  });

  it('puts the recent rate into the capacity field as it is', async () => {
    const { app } = await store.open(seed);
    await openDashboard(app);
    fireEvent.click(await screen.findByRole('button', { name: 'Edit capacity' }));
    const field = await screen.findByRole('textbox', { name: 'Tasks per day' });
    fireEvent.click(screen.getByRole('button', { name: 'Use this' }));
    expect((field as HTMLInputElement).value).toBe('0');
  });

  it('brings the ui state\'s scroll target to the top once, instead of the stored offset', async () => {
    const { app } = await store.open(seed);
    const top = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      return { top: this.dataset.section === 'trends' ? 500 : 100 } as DOMRect;
    });
    app.ui.patch({ scrollTarget: '[data-section="trends"]' });
    await openDashboard(app);
    const body = document.querySelector('.dash-view')?.closest('.view-body') as HTMLElement;
    expect(body.scrollTop).toBe(392);
    expect(app.ui.get().scrollTarget).toBeNull();
    top.mockRestore();
  });

  it('brings the scroll target up when the figures appear after a held skeleton', async () => {
    // A first visit loads the view's code, so the second mounts at once on a window that has read nothing yet.
    await openDashboard((await store.open(seed)).app);
    cleanup();
    const { app } = await store.open(seed);
    const top = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      return { top: this.dataset.section === 'trends' ? 500 : 100 } as DOMRect;
    });
    // Only the skeleton's delay and hold run on the test's clock; the store's reads stay real.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      app.ui.patch({ scrollTarget: '[data-section="trends"]' });
      render(<AppRoot container={app}><ShellContent /></AppRoot>);
      act(() => app.router.navigate({ view: 'dashboard' }));
      act(() => vi.advanceTimersByTime(K.viewLoadingDelayMs));
      expect(document.querySelector('.dash-skel')).not.toBeNull();
      // The read ends while the skeleton is held; the figures come when the hold does.
      for (let i = 0; i < 2000 && document.querySelector('.dash-view') === null; i += 1) {
        await act(() => new Promise<void>((r) => setImmediate(r)));
        act(() => vi.advanceTimersByTime(K.viewLoadingMinMs));
      }
      const body = document.querySelector('.dash-view')?.closest('.view-body') as HTMLElement;
      expect(body.scrollTop).toBe(392);
      expect(app.ui.get().scrollTarget).toBeNull();
    } finally {
      vi.useRealTimers();
      top.mockRestore();
    }
  });

  it('saves a capacity in range, closes and redraws against it', async () => {
    const { app } = await store.open(seed);
    await openDashboard(app);
    fireEvent.click(await screen.findByRole('button', { name: 'Edit capacity' }));
    fireEvent.change(await screen.findByRole('textbox', { name: 'Tasks per day' }), { target: { value: '١٢' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(readDashboardPrefs(app.platform.storage, app.source.id).dailyCapacity).toBe(12);
    expect(app.ui.get().overlay).toBeNull();
    expect(await screen.findByText(/Daily capacity: 12/)).toBeTruthy();
  });
});

describe('the CSV export', () => {
  const model = dashboardModel(input([task('a')]));
  /** An app whose files service answers `outcome` (an Error rejects). */
  function appWith(outcome: unknown) {
    const toast = vi.fn();
    const error = vi.fn();
    const saveFile = vi.fn(async () => {
      if (outcome instanceof Error) throw outcome;
      return outcome;
    });
    const app = {
      settings: { i18n: { get: () => ({ tt: (k: string) => k }) } },
      readModel: { get: () => ({ projects: [] }) },
      platform: { files: { saveFile }, opener: { revealInFolder: vi.fn(async () => undefined) } },
      feedback: { toast, error },
    } as unknown as AppContainer;
    return { app, toast, error, saveFile };
  }

  it('saves the file under its dated name and offers to show it', async () => {
    const { app, toast, saveFile } = appWith({ status: 'saved', path: '/home/u/out/nivora-dashboard-30d-2026-03-05.csv' });
    await exportCsv(app, model, null);
    const [name, mime, bytes] = saveFile.mock.calls[0] as unknown as [string, string, Uint8Array];
    expect([name, mime]).toEqual(['nivora-dashboard-30d-2026-03-05.csv', 'text/csv;charset=utf-8']);
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(toast).toHaveBeenCalledWith(expect.objectContaining({ key: 'dash.saved', params: { file: 'nivora-dashboard-30d-2026-03-05.csv' } }));
    toast.mock.calls[0]?.[0].action.run();
    expect(app.platform.opener.revealInFolder).toHaveBeenCalledWith('/home/u/out/nivora-dashboard-30d-2026-03-05.csv');
  });

  it.each([
    ['a cancelled dialog', { status: 'cancelled' }, 0],
    ['a failed save', new Error('disk full'), 1],
    ['an unknown outcome', { status: 'odd' }, 1],
  ])('shows no success after %s', async (_label, outcome, errors) => {
    const { app, toast, error } = appWith(outcome);
    await exportCsv(app, model, null);
    expect(toast).not.toHaveBeenCalled();
    expect(error).toHaveBeenCalledTimes(errors);
    if (errors) expect(error).toHaveBeenCalledWith(expect.objectContaining({ key: 'admin.err.generic' }));
  });
});
