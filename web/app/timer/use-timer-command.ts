// Runs a timer command for a task through the window's timer service, and the
// elements focus goes back to when the timer's overlays close.
import { useCallback } from 'react';
import type { RunOutcome } from '../../commands/run-types';
import { timerService, type TimerRunArgs } from './timer-service';

type TimerApp = Parameters<typeof timerService>[0];

export function useTimerCommand(app: TimerApp): (command: string, taskId: string, extra?: Omit<TimerRunArgs, 'taskId'>) => Promise<RunOutcome> {
  return useCallback((command, taskId, extra = {}) => timerService(app).run(command, { ...extra, taskId }), [app]);
}

type FocusTargets = { focusSession: HTMLElement | null; editTime: HTMLElement | null };

const targets = new WeakMap<object, FocusTargets>();

/** Where focus returns when the focus session popover or the edit-time dialog closes; one record per window. */
export function timerFocusTargets(app: object): FocusTargets {
  let t = targets.get(app);
  if (!t) targets.set(app, (t = { focusSession: null, editTime: null }));
  return t;
}
