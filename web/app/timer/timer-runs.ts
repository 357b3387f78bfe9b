// Running timer commands and machine events against the device's timer row:
// each reloads the row around its run and tells the read model what changed.
import type { TimerConsequences } from '../../commands/families/timer';
import type { RunOutcome } from '../../commands/run-types';
import type { TimerEvent, TimerRow } from '../../core/timer/timer-machine';
import { idlePendingSeconds } from '../../core/time-tracking';
import type { StateStore } from '../../store/state-store';
import { timerCommandIds } from './timer-commands';
import type { TimerApp, TimerRunArgs, TimerStoreState } from './timer-service-types';

/** A heartbeat that takes longer than this answers null; its write may still land. */
export const HEARTBEAT_WAIT_MS = 10_000;

const STARTS: readonly string[] = [timerCommandIds.start, timerCommandIds.startFocus];

export type TimerGuardRecord = { taskId: string; sessionStartedAt: string; segmentStartedAt: string | null };

/** A guard matches a running row of the same session and segment. */
export function guardMatches(row: TimerRow | null, guard: TimerGuardRecord): boolean {
  return row !== null && row.state === 'running' && row.taskId === guard.taskId
    && row.sessionStartedAt === guard.sessionStartedAt && row.segmentStartedAt === guard.segmentStartedAt;
}

const within = <T,>(promise: Promise<T>, ms: number): Promise<T | null> =>
  new Promise((resolve, reject) => {
    const timer = setTimeout(() => resolve(null), ms);
    promise.then((v) => { clearTimeout(timer); resolve(v); }, (e: unknown) => { clearTimeout(timer); reject(e as Error); });
  });

export type TimerRunContext = {
  readonly app: TimerApp;
  readonly store: StateStore<TimerStoreState>;
  readonly reload: () => Promise<void>;
  /** The reload in flight, without starting another. */
  readonly reloaded: () => Promise<void>;
  /** After a failed event the next ones run silent, so one outage raises one error. */
  eventFailed: boolean;
};

function idleNotCounted(ctx: TimerRunContext, seconds: number): void {
  const min = Math.max(1, Math.round(seconds / 60));
  ctx.app.feedback.toast({ tone: 'info', key: 'timer.idleNotCounted', params: { min, n: min } });
}

const told = (ctx: TimerRunContext) => ctx.app.readModel.committed({ entities: ['task', 'timer_state', 'time_entry'] });

async function runOne(ctx: TimerRunContext, commandId: string, args: TimerRunArgs, at: string): Promise<RunOutcome> {
  const outcome = await ctx.app.commands.run(commandId, args, { at });
  if (!outcome.ok) return outcome;
  const c = outcome.result.consequences as Partial<TimerConsequences> | undefined;
  if (c && !c.ignored) {
    if (STARTS.includes(commandId) && args.taskId) {
      const stopped = c.stopped?.taskId ?? null;
      ctx.store.setState({ moved: stopped !== null && stopped !== args.taskId ? { from: stopped, to: args.taskId } : null, autoWip: c.autoWip ? args.taskId : null });
    }
    if ((c.idleDiscardedSeconds ?? 0) > 0) idleNotCounted(ctx, c.idleDiscardedSeconds ?? 0);
    await told(ctx);
  }
  return outcome;
}

export async function runTimerCommand(ctx: TimerRunContext, commandId: string, args: TimerRunArgs, at: string): Promise<RunOutcome> {
  await ctx.reloaded();
  const row = ctx.store.getState().timer;
  if (commandId === timerCommandIds.resume && row?.state === 'paused_idle' && (!args.taskId || args.taskId === row.taskId)) {
    // The machine resumes only a plain pause: the time away is dropped first.
    const pending = idlePendingSeconds(row, at);
    const discard = await runOne(ctx, timerCommandIds.discardIdle, { taskId: row.taskId }, at);
    if (!discard.ok) return discard;
    if (pending > 0) idleNotCounted(ctx, pending);
    await ctx.reload();
  }
  const outcome = await runOne(ctx, commandId, args, at);
  await ctx.reload();
  return outcome;
}

export async function applyTimerEvent(ctx: TimerRunContext, event: TimerEvent, guard: TimerGuardRecord | undefined): Promise<RunOutcome | null> {
  await ctx.reload();
  if (guard && !guardMatches(ctx.store.getState().timer, guard)) return null;
  const at = ctx.app.platform.clock.now().toISOString();
  const running = ctx.app.commands.run(timerCommandIds.machineEvent, { event }, { at, noRetry: true, silent: ctx.eventFailed });
  const outcome = event.type === 'heartbeat' ? await within(running, HEARTBEAT_WAIT_MS) : await running;
  if (outcome) {
    ctx.eventFailed = !outcome.ok;
    if (outcome.ok) await told(ctx);
  }
  await ctx.reload();
  return outcome;
}
