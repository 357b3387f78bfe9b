// One round of the reminder poll: withdraw what no longer holds, plan against
// the ledger, write it and hand on what is due. A stale round stops early.
import { planReminders, reminderFireSignature, type ReminderPrefs, type ReminderTask } from './reminder-plan';
import type { ReminderPollDeps } from './reminder-poll-types';

/** What a round handed out, by task, to withdraw it once it no longer holds. */
export type HandedOut = Map<string, { signature: string; locked: boolean }>;

function withdrawStale(deps: ReminderPollDeps, handedOut: HandedOut, tasks: readonly ReminderTask[], prefs: ReminderPrefs): void {
  if (handedOut.size === 0) return;
  const byId = new Map(tasks.map((t) => [t.id, t]));
  for (const [taskId, shown] of [...handedOut]) {
    const task = byId.get(taskId);
    const gone = !task || task.status === 'done' || task.deletedAt !== null;
    if (gone || reminderFireSignature(task, prefs) !== shown.signature || task.locked !== shown.locked) {
      handedOut.delete(taskId);
      deps.withdraw(taskId);
    }
  }
}

/** Runs one round; `current` turns false once the poll stopped or moved on. */
export async function reminderRound(deps: ReminderPollDeps, handedOut: HandedOut, current: () => boolean): Promise<void> {
  const tasks = await deps.tasks();
  if (!current() || tasks === null) return;
  const prefs = deps.prefs();
  withdrawStale(deps, handedOut, tasks, prefs);
  const ledger = await deps.ledger.all();
  if (!current()) return;
  const now = deps.clock.now();
  const plan = planReminders(tasks, prefs, ledger, now);
  if (plan.ledgerOps.length > 0) await deps.ledger.apply(plan.ledgerOps, now);
  if (!current()) return;
  for (const reminder of plan.fire) {
    handedOut.set(reminder.taskId, { signature: reminder.signature, locked: reminder.locked });
    deps.deliver(reminder, { paused: plan.paused });
  }
}
