// Handing the capture window's text to the main window's AI planner: one
// request at a time, answered by an ack from "main" within a few seconds.
import type { Bus } from '../../app/bridge/bus';

export const HANDOFF_WAIT_MS = 4000;
/** The planner's goal limit, in UTF-16 code units. */
export const PLAN_GOAL_MAX = 2000;

type Timers = { setTimeout(run: () => void, ms: number): unknown; clearTimeout(handle: unknown): void };

export type PlanHandoffDeps = {
  readonly bus: Pick<Bus, 'emit' | 'on'>;
  readonly timers: Timers;
  readonly now: () => number;
  /** The main window took the goal: the capture window hides. */
  readonly accepted: () => void;
  readonly failed: (error: unknown) => void;
};

export function createPlanHandoff(deps: PlanHandoffDeps) {
  let counter = 0;
  let pending: { stop: () => void } | null = null;

  function start(goal: string): void {
    if (pending !== null) return;
    counter += 1;
    const request = `plan-${deps.now()}-${counter}`;
    let timer: unknown = null;
    let unlisten = () => {};
    const stop = () => {
      unlisten();
      if (timer !== null) deps.timers.clearTimeout(timer);
      pending = null;
    };
    const fail = (error: unknown) => {
      stop();
      deps.failed(error);
    };
    pending = { stop };
    unlisten = deps.bus.on('capture:planWithAi-ack', (ack) => {
      if (ack.request !== request || ack.from !== 'main') return;
      if (!ack.ok) return fail(new Error('the main window refused the planner handoff'));
      stop();
      deps.accepted();
    });
    timer = deps.timers.setTimeout(() => fail(new Error('the main window did not answer the planner handoff')), HANDOFF_WAIT_MS);
    try {
      deps.bus.emit('capture:planWithAi', { request, goal: goal.slice(0, PLAN_GOAL_MAX) });
    } catch (error) {
      fail(error);
    }
  }

  return { start, pending: () => pending !== null, dispose: () => pending?.stop() };
}
