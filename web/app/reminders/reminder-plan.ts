// Which reminders are due: signatures, fire times, and the planner that
// compares the tasks with the reminder ledger and says what to show and write.
import { K } from '../../core/k';
import { dueInstantMs, instantMsAt, zoneOffsetMinutes, type ZoneFn } from '../../core/calendar/zone';
import type { ReminderLedgerEntry } from '../../core/records/records';
import type { WriteOp } from '../../store/write/ops';
import { allDayReminderTimeOf } from './notification-permission';

export type ReminderPrefs = {
  readonly dueReminders: boolean;
  readonly allDayReminderTime: string;
  readonly notifPausedUntil: string | null;
};

export type ReminderTask = {
  readonly id: string;
  readonly title: string;
  readonly status: string;
  readonly dueDate: string | null;
  readonly dueTime: string | null;
  readonly reminderOffsetMin: number | null;
  readonly deletedAt: string | null;
  readonly locked: boolean;
};

export type ReminderKind = 'first' | 'snooze';

export type DueReminder = {
  readonly taskId: string;
  readonly kind: ReminderKind;
  readonly notificationId: number;
  readonly signature: string;
  readonly fireAt: string;
  readonly dueDate: string;
  readonly dueTime: string | null;
  readonly overdue: boolean;
  readonly locked: boolean;
  readonly title: string | null;
};

export type ReminderPlan = {
  readonly fire: readonly DueReminder[];
  readonly ledgerOps: readonly WriteOp[];
  readonly paused: boolean;
  readonly schedule: readonly never[];
  readonly cancel: readonly never[];
};

/** The reminder preferences of the window's settings. */
export function reminderPrefsOf(prefs: Record<string, unknown>): ReminderPrefs {
  const paused = prefs.notifPausedUntil;
  return {
    dueReminders: prefs.dueReminders !== false,
    allDayReminderTime: allDayReminderTimeOf(prefs),
    notifPausedUntil: typeof paused === 'string' ? paused : null,
  };
}

type SignedTask = Pick<ReminderTask, 'id' | 'dueDate' | 'dueTime' | 'reminderOffsetMin'>;

/** What the reminder depends on: a change of any part re-arms it. */
export function reminderFireSignature(task: SignedTask, prefs: Pick<ReminderPrefs, 'allDayReminderTime'>): string | null {
  if (task.dueDate === null) return null;
  if (task.dueTime === null) return [task.id, task.dueDate, '', 'allday', prefs.allDayReminderTime].join('|');
  if (task.reminderOffsetMin === null) return null;
  return [task.id, task.dueDate, task.dueTime, String(task.reminderOffsetMin)].join('|');
}

function fireMs(task: SignedTask, prefs: Pick<ReminderPrefs, 'allDayReminderTime'>, zone: ZoneFn): number | null {
  if (reminderFireSignature(task, prefs) === null || task.dueDate === null) return null;
  if (task.dueTime === null) return instantMsAt(task.dueDate, prefs.allDayReminderTime, zone);
  return instantMsAt(task.dueDate, task.dueTime, zone) - (task.reminderOffsetMin ?? 0) * 60_000;
}

export function reminderFireTime(
  task: SignedTask,
  prefs: Pick<ReminderPrefs, 'allDayReminderTime'>,
  zone: ZoneFn = zoneOffsetMinutes,
): string | null {
  const ms = fireMs(task, prefs, zone);
  return ms === null ? null : new Date(ms).toISOString();
}

/** djb2 of the task id in 30 bits; a snooze sets bit 30. */
export function reminderNotificationId(taskId: string, kind: ReminderKind): number {
  let h = 5381;
  for (let i = 0; i < taskId.length; i++) h = (Math.imul(h, 33) + taskId.charCodeAt(i)) | 0;
  const id = h & 0x3fffffff;
  return kind === 'snooze' ? id | 0x40000000 : id;
}

const iso = (ms: number) => new Date(ms).toISOString();
const msOf = (text: string | null): number => (text === null ? Number.NaN : Date.parse(text));

export function snoozeReminderOp(reminder: Pick<DueReminder, 'taskId' | 'signature'>, now: Date): WriteOp {
  const at = now.getTime();
  return {
    kind: 'reminder.upsert',
    entry: { taskId: reminder.taskId, fireSignature: reminder.signature, firedAt: iso(at), snoozedUntil: iso(at + K.snoozeMin * 60_000) },
  };
}

export type PlanOptions = { readonly delivery?: 'poll'; readonly zone?: ZoneFn };

function dueReminder(task: ReminderTask, kind: ReminderKind, signature: string, fireAt: string, nowMs: number, zone: ZoneFn): DueReminder {
  const dueDate = task.dueDate ?? '';
  const overdue = task.dueDate !== null && dueInstantMs(task.dueDate, task.dueTime, zone) < nowMs;
  return {
    taskId: task.id, kind, notificationId: reminderNotificationId(task.id, kind), signature, fireAt,
    dueDate, dueTime: task.dueTime, overdue, locked: task.locked, title: task.locked ? null : task.title,
  };
}

const upsert = (taskId: string, fireSignature: string, firedAt: string | null, snoozedUntil: string | null): WriteOp =>
  ({ kind: 'reminder.upsert', entry: { taskId, fireSignature, firedAt, snoozedUntil } });

export function planReminders(
  tasks: readonly ReminderTask[],
  prefs: ReminderPrefs,
  ledger: readonly ReminderLedgerEntry[],
  now: Date,
  options: PlanOptions = {},
): ReminderPlan {
  const zone = options.zone ?? zoneOffsetMinutes;
  const nowMs = now.getTime();
  const paused = msOf(prefs.notifPausedUntil) > nowMs;
  const rows = new Map(ledger.map((row) => [row.taskId, row]));
  const writes = new Map<string, WriteOp>();
  const fire: DueReminder[] = [];
  // The ledger's tasks that are still there; a row of any other task is dropped.
  const seen = new Set<string>();
  for (const task of tasks) {
    const row = rows.get(task.id);
    if (row) seen.add(task.id);
    const signature = reminderFireSignature(task, prefs);
    const at = fireMs(task, prefs, zone);
    if (task.status === 'done' || task.deletedAt !== null || signature === null || at === null) {
      if (row) writes.set(task.id, { kind: 'reminder.remove', taskId: task.id });
      continue;
    }
    const due = at <= nowMs;
    const changed = !row || row.fireSignature !== signature;
    if (changed || row.firedAt === null) {
      if (!due) {
        if (changed) writes.set(task.id, upsert(task.id, signature, null, null));
        continue;
      }
      if (prefs.dueReminders) fire.push(dueReminder(task, 'first', signature, iso(at), nowMs, zone));
      writes.set(task.id, upsert(task.id, signature, iso(nowMs), null));
      continue;
    }
    if (row.snoozedUntil === null || msOf(row.snoozedUntil) > nowMs) continue;
    if (prefs.dueReminders) fire.push(dueReminder(task, 'snooze', signature, row.snoozedUntil, nowMs, zone));
    writes.set(task.id, upsert(task.id, signature, row.firedAt, null));
  }
  for (const row of ledger) {
    if (!seen.has(row.taskId)) writes.set(row.taskId, { kind: 'reminder.remove', taskId: row.taskId });
  }
  const byText = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
  fire.sort((a, b) => byText(a.fireAt, b.fireAt) || byText(a.taskId, b.taskId));
  const ledgerOps = [...writes.entries()].sort(([a], [b]) => byText(a, b)).map(([, op]) => op);
  return { fire, ledgerOps, paused, schedule: [], cancel: [] };
}
