// Runs a timer command for a task through the window's timer service.
import { useCallback } from 'react';
import type { RunOutcome } from '../commands/run-types';
import { timerService, type TimerRunArgs } from './timer-service';

type TimerApp = Parameters<typeof timerService>[0];

export function useTimerCommand(app: TimerApp): (command: string, taskId: string, extra?: Omit<TimerRunArgs, 'taskId'>) => Promise<RunOutcome> {
  return useCallback((command, taskId, extra = {}) => timerService(app).run(command, { ...extra, taskId }), [app]);
}
