// @vitest-environment jsdom
// The summary panel in the main window's side panel, on a real store: the
// empty message for a user with nothing done, the figures and rows once a
// task is done, completing a row, and Escape closing the panel.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { localDateOf } from '../../core/calendar/zone';
import { WindowTree } from '../../shell/mount-window';
import { runViewCommand } from '../tasks/view-actions';

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const today = localDateOf(new Date().toISOString());
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  ...['a', 'b', 'c'].flatMap((id, n): WriteOp[] => [
    { kind: 'task.insert', row: { id, listId: 'home', title: `Task ${id}`, order: n, dueDate: today } },
    { kind: 'task.setLists', taskId: id, listIds: ['home'] },
  ]),
];

const panelText = () => document.querySelector('.sum-panel__body')?.textContent ?? '';

describe('the summary panel', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  async function summary() {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.go('summary'));
    await screen.findByRole('heading', { level: 2, name: 'Summary' });
    return w;
  }

  it('says there is nothing to sum up before anything is done, and takes the focus on its title', async () => {
    await summary();
    await waitFor(() => expect(panelText()).toContain('Nothing to sum up yet'));
    expect(document.activeElement?.classList.contains('sum-panel__title')).toBe(true);
  });

  it('sums up today once a task is done, completes a row and closes on Escape', async () => {
    const { app, executor } = await summary();
    await act(async () => void (await runViewCommand(app, 'sub.setStatus', { taskId: 'a', status: 'done' })));
    await waitFor(() => expect(panelText()).toContain('1 of 3 planned tasks done'));
    await waitFor(() => expect(panelText()).toMatch(/Streak\s*1 day/));
    const row = await waitFor(() => {
      const el = document.querySelector<HTMLElement>('.sum-section [data-task-id="b"] .task-check, .sum-section [data-task-id="b"] button[role="checkbox"]');
      expect(el).not.toBeNull();
      return el as HTMLElement;
    });
    fireEvent.click(row);
    await waitFor(async () => expect((await executor.select("SELECT status FROM tasks WHERE id = 'b'"))[0]).toEqual({ status: 'done' }));
    await waitFor(() => expect(panelText()).toContain('2 of 3 planned tasks done'));
    fireEvent.keyDown(document.querySelector('.sum-panel__title') as HTMLElement, { key: 'Escape' });
    await waitFor(() => expect(document.querySelector('.sum-panel')).toBeNull());
  });
});
