// @vitest-environment jsdom
// The timer window over the window's timer service: what each state shows, the S key, the stop failure.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { timerService } from '../../app/timer/timer-service';
import type { RunOutcome } from '../../commands/run-types';
import type { TimerRow } from '../../core/timer/timer-machine';
import { TimerWindow } from './TimerWindow';

const apps: ReturnType<typeof bareApp>[] = [];
afterEach(() => {
  cleanup();
  apps.splice(0).forEach((a) => a.disposeAll());
});

const ago = (s: number) => new Date(Date.now() - s * 1000).toISOString();
const row = (over: Partial<TimerRow> = {}): TimerRow => ({
  taskId: 'gone', state: 'running', sessionStartedAt: ago(65), segmentStartedAt: ago(65), bankedS: 0, pausedAt: null, pauseReason: null,
  idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: ago(5), ...over,
});
const ok = { ok: true, result: { patches: [], writes: [], events: [] }, slot: null } as RunOutcome;

async function open(timer: TimerRow | null, outcome: RunOutcome = ok) {
  const app = bareApp();
  apps.push(app);
  await app.readModel.load();
  const service = timerService(app);
  service.store.setState({ timer, loaded: true });
  const run = vi.spyOn(service, 'run').mockResolvedValue(outcome);
  const view = render(<AppRoot container={app}><TimerWindow role="timer" instance={null} /></AppRoot>);
  const widget = () => view.container.querySelector('.timer-widget');
  const buttons = () => [...view.container.querySelectorAll('.timer-widget__actions button')].map((b) => b.textContent);
  return { app, service, run, widget, buttons };
}

describe('TimerWindow', () => {
  it.each([
    ['no timer', null, 'idle', 'No timer running', ['Choose a task…']],
    ['running', row(), 'running', '', ['Pause', 'Stop timer']],
    ['paused', row({ state: 'paused', segmentStartedAt: null, pausedAt: ago(3), pauseReason: 'user' }), 'paused', 'Paused', ['Resume', 'Stop timer']],
    ['idle-paused', row({ state: 'paused_idle', segmentStartedAt: null, pausedAt: ago(600), pauseReason: 'idle' }), 'idle-paused', 'you were away', ['Keep the time', 'Resume', 'Stop timer']],
    ['focus ended', row({ state: 'paused', segmentStartedAt: null, pausedAt: ago(5), pauseReason: 'focus_end', focusStartedAt: ago(1500), focusLengthMin: 25, focusState: 'ended' }), 'ended', 'Focus session finished', ['Start break', 'Keep going', 'Stop timer']],
  ] as const)('%s', async (_name, timer, state, status, buttons) => {
    const w = await open(timer);
    expect(w.widget()?.getAttribute('data-row')).toBe(state);
    expect(w.widget()?.querySelector('[data-part="status"]')?.textContent ?? '').toContain(status);
    expect(w.buttons()).toEqual(buttons);
  });

  it('an unknown task: the window title and the label stay generic', async () => {
    await open(row());
    expect(screen.getByRole('timer').getAttribute('aria-label')).toBe('Timer running');
    expect(document.querySelector('.win-chrome__text')?.textContent).toBe('Timer window');
    expect(document.getElementById('window-tool-openTask')).not.toBeNull();
  });

  it('S stops a running timer and resumes a paused one; it never pauses', async () => {
    const running = await open(row());
    fireEvent.keyDown(document.body, { key: 's', code: 'KeyS' });
    expect(running.run).toHaveBeenLastCalledWith('timer.stop', { taskId: 'gone' });
    cleanup();
    const paused = await open(row({ state: 'paused', segmentStartedAt: null, pausedAt: ago(3), pauseReason: 'user' }));
    fireEvent.keyDown(document.body, { key: 's', code: 'KeyS' });
    expect(paused.run).toHaveBeenLastCalledWith('timer.resume', { taskId: 'gone' });
    expect(paused.run.mock.calls.some(([id]) => id === 'timer.pause')).toBe(false);
  });

  it('a failed stop shows the failure with a retry, and a stop that works clears it', async () => {
    const w = await open(row(), { ok: false, error: new Error('disk'), cause: 'unknown', toastId: null } as RunOutcome);
    await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Stop timer' })));
    expect(w.widget()?.getAttribute('data-row')).toBe('stop-failed');
    expect(screen.getByRole('alert').textContent).toContain('Couldn’t stop the timer');
    w.run.mockResolvedValue(ok);
    await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Try again' })));
    expect(w.widget()?.getAttribute('data-row')).toBe('running');
  });
});
