// @vitest-environment jsdom
// The window's timer prompts: one idle toast per idle pause, the focus panel and where Escape leaves the focus.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import { bareApp } from '../../app/testing/bare-app';
import { timerService } from '../../app/timer/timer-service';
import { timerCommandIds } from '../../app/timer/timer-commands';
import type { WriteOp } from '../../commands/store-shapes';
import type { TimerRow } from '../../core/timer/timer-machine';
import { FocusPopover } from './FocusPopover';
import { IdlePrompt, timerOverlayOf } from './IdlePrompt';

const apps: ReturnType<typeof bareApp>[] = [];
afterEach(() => {
  cleanup();
  apps.splice(0).forEach((a) => a.disposeAll());
});

const ago = (s: number) => new Date(Date.now() - s * 1000).toISOString();
const idle = (pausedAt: string): TimerRow => ({
  taskId: 't1', state: 'paused_idle', sessionStartedAt: ago(9000), segmentStartedAt: null, bankedS: 600, pausedAt, pauseReason: 'idle',
  idlePendingS: 420, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: null,
});

function mount() {
  const app = bareApp();
  apps.push(app);
  const toast = vi.spyOn(app.feedback, 'toast');
  render(<AppRoot container={app}><IdlePrompt /></AppRoot>);
  const idleToasts = () => toast.mock.calls.map(([input]) => input).filter((t) => t.key === 'timer.idleStopped');
  return { app, service: timerService(app), idleToasts };
}

describe('IdlePrompt', () => {
  it('tells of each idle pause once, with a way to keep the time', () => {
    const { service, idleToasts } = mount();
    const away = ago(420);
    act(() => service.store.setState({ timer: idle(away) }));
    act(() => service.store.setState({ timer: { ...idle(away) } }));
    expect(idleToasts()).toHaveLength(1);
    expect(idleToasts()[0]).toMatchObject({ tone: 'info', params: { n: 7 }, group: 'timer.idle', action: { labelKey: 'timer.keepTime' } });
    act(() => service.store.setState({ timer: idle(ago(120)) }));
    expect(idleToasts()).toHaveLength(2);
  });

  it.each([
    ['running', false, false, ['Pause', 'End session'], 'Focus session'],
    ['paused', false, true, ['Resume', 'End session'], 'Focus session'],
    ['ended', true, false, ['Start break', 'Keep going'], 'Focus session finished'],
  ])('the focus panel %s: its buttons, the heading takes the focus, Escape hides it', (_name, ended, paused, buttons, heading) => {
    const app = bareApp();
    apps.push(app);
    const hidden = vi.fn();
    const none = () => {};
    render(
      <AppRoot container={app}>
        <FocusPopover title="Write" ended={ended} paused={paused} remainingS={300} fraction={0.8} lengthMin={25} clock={null}
          onPause={none} onResume={none} onEnd={none} onHide={hidden} onStartBreak={none} onKeepGoing={none} />
      </AppRoot>,
    );
    const dialog = screen.getByRole('dialog');
    expect([...dialog.querySelectorAll('.focus-pop__actions button')].map((b) => b.textContent)).toEqual(buttons);
    expect(document.activeElement?.textContent).toBe(heading);
    expect(dialog.querySelector('.focus-clock')?.textContent).toBe('05:00');
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(hidden).toHaveBeenCalledOnce();
  });

  it.each([
    [{ type: 'focusSession', taskId: 'a', ended: true }, { type: 'focusSession', taskId: 'a', ended: true }],
    [{ type: 'editTime', taskId: 7 }, { type: 'editTime' }],
    [{ type: 'shortcuts' }, null],
    ['focusSession', null],
  ])('reads %j as %j', (overlay, read) => {
    expect(timerOverlayOf(overlay)).toEqual(read);
  });
});

configure({ asyncUtilTimeout: 8000 });

describe('the focus panel on the store', { timeout: 30_000 }, () => {
  const store = appsOnStore();
  const seed: WriteOp[] = [
    { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
    { kind: 'task.insert', row: { id: 'w', title: 'Write the report', listId: 'home', order: 0 } },
  ];

  // Stopped from elsewhere (the timer window, a row's button), the session is over: no live Pause or End at 00:00.
  it('closes when the timer stops from another control', async () => {
    const w = await store.open(seed);
    const service = timerService(w.app);
    expect((await service.run(timerCommandIds.startFocus, { taskId: 'w', focusLengthMin: 25 })).ok).toBe(true);
    render(<AppRoot container={w.app}><IdlePrompt /></AppRoot>);
    act(() => w.app.ui.patch({ overlay: { type: 'focusSession', taskId: 'w' } }));
    await screen.findByRole('button', { name: 'Pause' });
    await act(async () => void (await service.run(timerCommandIds.stop, { taskId: 'w' })));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(w.app.ui.get().overlay).toBeNull();
  });
});
