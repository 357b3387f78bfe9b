// Runs a timer command for a task through the window's timer service, and the
// elements focus goes back to when the timer's overlays close.
import { useCallback } from 'react';
import type { RunOutcome } from '../commands/run-types';
import type { AppContainer } from './app';
import { timerService } from './timer-service';

type RunArgs = Parameters<ReturnType<typeof timerService>['run']>[1];

export function useTimerCommand(app: AppContainer) {
  return useCallback((command: string, taskId: string, extra: Readonly<Record<string, unknown>> = {}): Promise<RunOutcome> =>
    // The service hands the arguments on to the command untouched.
    timerService(app).run(command, { taskId, ...extra } as RunArgs), [app]);
}

type FocusTargets = { focusSession: HTMLElement | null; editTime: HTMLElement | null };

const targets = new WeakMap<object, FocusTargets>();

/** Where focus returns when the focus session popover or the edit-time dialog closes; one record per window. */
export function timerFocusTargets(app: object): FocusTargets {
  let t = targets.get(app);
  if (!t) targets.set(app, (t = { focusSession: null, editTime: null }));
  return t;
}
