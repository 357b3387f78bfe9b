// @vitest-environment jsdom
// The running timer's strip under the page on a real store: it names the
// task, opens it, and stops the timer.
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import type { WriteOp } from '../../commands/store-shapes';
import { WindowTree } from '../../shell/mount-window';

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'now', listId: 'home', title: 'Call mum', order: 0 } },
  { kind: 'task.setLists', taskId: 'now', listIds: ['home'] },
];

describe('the timer bar', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  it('shows the running timer, opens its task and stops it', async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'upcoming' }));
    await screen.findByRole('heading', { level: 1 }, { timeout: 30_000 });
    expect(screen.queryByRole('region', { name: /Timer running/ })).toBeNull();

    await act(async () => void (await timerService(w.app).run(timerCommandIds.start, { taskId: 'now' })));
    const bar = await screen.findByRole('region', { name: 'Timer running: “Call mum”' });
    expect(within(bar).getByRole('timer').textContent).toMatch(/\d:\d\d/);
    fireEvent.click(within(bar).getByRole('button', { name: 'Open “Call mum”' }));
    await waitFor(() => expect(w.app.ui.get().panel).toMatchObject({ taskId: 'now' }));

    fireEvent.click(within(bar).getByRole('button', { name: 'Stop timer' }));
    await waitFor(() => expect(screen.queryByRole('region', { name: /Timer running/ })).toBeNull());
    expect(timerService(w.app).store.getState().timer).toBeNull();
  });
});
