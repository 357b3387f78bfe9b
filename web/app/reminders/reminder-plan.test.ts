import { describe, expect, it } from 'vitest';
import type { ReminderLedgerEntry } from '../../core/records/records';
import { namedZone } from '../../core/calendar/zone';
import { planReminders, reminderFireTime, reminderNotificationId, type ReminderPrefs, type ReminderTask } from './reminder-plan';

const UTC = () => 0;
const prefs: ReminderPrefs = { dueReminders: true, allDayReminderTime: '09:00', notifPausedUntil: null };
const task = (over: Partial<ReminderTask> = {}): ReminderTask => ({
  id: 't1', title: 'Call the bank', status: 'todo', dueDate: '2026-03-10', dueTime: '14:00', reminderOffsetMin: 15,
  deletedAt: null, locked: false, ...over,
});
const at = (hhmm: string, date = '2026-03-10') => new Date(`${date}T${hhmm}:00.000Z`);

/** Runs rounds at the given times, keeping the ledger between them as the store would. */
function rounds(tasks: (n: number) => ReminderTask[], times: Date[], p: ReminderPrefs = prefs) {
  let ledger: ReminderLedgerEntry[] = [];
  return times.map((now, n) => {
    const plan = planReminders(tasks(n), p, ledger, now, { zone: UTC });
    for (const op of plan.ledgerOps) {
      if (op.kind === 'reminder.remove') ledger = ledger.filter((r) => r.taskId !== op.taskId);
      else if (op.kind === 'reminder.upsert') {
        const entry = op.entry as ReminderLedgerEntry;
        ledger = [...ledger.filter((r) => r.taskId !== entry.taskId), entry];
      }
    }
    return { fired: plan.fire.map((r) => `${r.kind}@${r.fireAt.slice(11, 16)}`), ledger };
  });
}

describe('planReminders', () => {
  it.each([
    ['fires once at the first round at or after the fire time', () => [task()], ['13:40', '13:45', '13:46'], [[], ['first@13:45'], []]],
    ['a moved due time before firing re-arms it', (n: number) => [task(n === 0 ? {} : { dueTime: '15:00' })], ['13:30', '13:50', '14:45'], [[], [], ['first@14:45']]],
    ['a task without due time fires at the all-day time', () => [task({ dueTime: null, reminderOffsetMin: null })], ['08:59', '09:00'], [[], ['first@09:00']]],
    ['a due time without offset never fires', () => [task({ reminderOffsetMin: null })], ['15:00'], [[]]],
    ['a done task loses its row and never fires', () => [task({ status: 'done' })], ['15:00'], [[]]],
  ] as const)('%s', (_name, tasks, times, fired) => {
    expect(rounds(tasks, times.map((t) => at(t))).map((r) => r.fired)).toEqual(fired);
  });

  it('brings a snooze back once at its end, and reminders off still mark rows fired', () => {
    const first = planReminders([task()], prefs, [], at('13:45'), { zone: UTC });
    const ledger = [{ taskId: 't1', fireSignature: first.fire[0]?.signature ?? '', firedAt: at('13:45').toISOString(), snoozedUntil: at('13:50').toISOString() }];
    expect(planReminders([task()], prefs, ledger, at('13:49'), { zone: UTC }).fire).toEqual([]);
    const back = planReminders([task()], prefs, ledger, at('13:50'), { zone: UTC });
    expect(back.fire.map((r) => [r.kind, r.title, r.notificationId])).toEqual([['snooze', 'Call the bank', reminderNotificationId('t1', 'snooze')]]);
    const off = planReminders([task()], { ...prefs, dueReminders: false }, [], at('13:45'), { zone: UTC });
    expect(off.fire).toEqual([]);
    expect(off.ledgerOps).toEqual([{ kind: 'reminder.upsert', entry: expect.objectContaining({ firedAt: at('13:45').toISOString() }) }]);
  });

  it('fires each missed reminder once after a three-hour clock jump, and a locked task without its title', () => {
    const tasks = () => [task(), task({ id: 't2', dueTime: '15:00', locked: true })];
    const result = rounds(tasks, [at('12:00'), at('15:00'), at('15:01')]);
    expect(result.map((r) => r.fired)).toEqual([[], ['first@13:45', 'first@14:45'], []]);
    const [locked] = planReminders([task({ locked: true })], prefs, [], at('14:00'), { zone: UTC }).fire;
    expect(locked).toMatchObject({ locked: true, title: null, overdue: false });
  });

  it('reads the wall clock of a DST day and sets only bit 30 for a snooze', () => {
    const berlin = namedZone('Europe/Berlin');
    // 29 March 2026: clocks go from 02:00 to 03:00; 09:00 local is 07:00 UTC.
    expect(reminderFireTime(task({ dueDate: '2026-03-29', dueTime: '09:15' }), prefs, berlin)).toBe('2026-03-29T07:00:00.000Z');
    const first = reminderNotificationId('task-42', 'first');
    expect(reminderNotificationId('task-42', 'snooze') ^ first).toBe(0x40000000);
    expect(first & 0x40000000).toBe(0);
  });
});
