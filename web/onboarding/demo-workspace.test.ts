// The sample's writes: dates shifted to the real today in the user's zone,
// across a change of clocks, and the reminders that would already have fired.
import { describe, expect, it } from 'vitest';
import { weekdayOf } from '../core/calendar/local-date';
import type { ZoneFn } from '../core/calendar/zone';
import type { WriteOp } from '../store/write/ops';
import { demoDataset } from './demo-dataset';
import { buildDemoWorkspace } from './demo-workspace';
import { validateDemoDataset } from './demo-validate';
import { reminderMarks } from './sample-seed';

// London: summer time (UTC+1) until 2026-10-25 01:00 UTC, then UTC.
const london: ZoneFn = (ms) => (ms < Date.UTC(2026, 9, 25, 1) ? 60 : 0);
const ids = { next: (prefix: string) => `${prefix}_1` };
const build = (today: string, zone: ZoneFn = london, lang: 'en' | 'ar' = 'en') =>
  buildDemoWorkspace(demoDataset, { profile: 'sample', lang, today, zone, deviceId: 'dev_x', ids }).ops;
const taskRow = (ops: WriteOp[], key: string) => {
  const op = ops.find((o) => o.kind === 'task.insert' && o.row.id === `task_smp_${key}`);
  if (op?.kind !== 'task.insert') throw new Error(key);
  return op.row;
};

describe('buildDemoWorkspace', () => {
  it('maps wall times to the same wall clock on both sides of a change of clocks', () => {
    // Today is after the change; ten days earlier was summer time.
    const ops = build('2026-10-27T12:00:00.000Z');
    const budget = taskRow(ops, 't-budget');
    expect([budget.dueDate, budget.dueTime, budget.createdAt]).toEqual(['2026-10-27', '14:00', '2026-10-17T08:00:00.000Z']);
    const comment = ops.find((o) => o.kind === 'comment.insert');
    expect(comment?.kind === 'comment.insert' && comment.row.createdAt).toBe('2026-10-26T15:40:00.000Z');
    const entry = ops.find((o) => o.kind === 'timeEntry.insert' && o.row.taskId === 'task_smp_t-budget');
    // The running timer's start: today 10:02, after the change.
    expect(entry?.kind === 'timeEntry.insert' && [entry.row.endedAt, entry.row.seconds]).toEqual(['2026-10-27T10:02:00.000Z', 35 * 60]);
  });

  it.each(['2026-09-30T10:00:00.000Z', '2026-10-04T10:00:00.000Z', '2026-10-05T10:00:00.000Z', '2027-02-11T10:00:00.000Z'])(
    'puts the weekly team sync on a Monday when today is %s', (today) => {
      const sync = taskRow(build(today), 't-sync');
      expect(weekdayOf(sync.dueDate as string)).toBe(1);
      expect(sync.recurrence).toEqual({ freq: 'weekly', interval: 1, byWeekday: [1], anchor: sync.dueDate });
    },
  );

  it('writes every text in Arabic for an Arabic interface, marking all records as sample', () => {
    const ops = build('2026-10-27T12:00:00.000Z', london, 'ar');
    const mine = ops.find((o) => o.kind === 'list.insert' && o.row.id === 'list_smp_l-mine');
    expect(mine?.kind === 'list.insert' && [mine.row.title, mine.row.isDefault, mine.row.isSample]).toEqual(['مهامي', false, true]);
    const inserts = ops.filter((o) => o.kind.endsWith('.insert') && !['comment.insert', 'timeEntry.insert'].includes(o.kind));
    expect(inserts.every((o) => (o as { row: { isSample?: boolean } }).row.isSample === true)).toBe(true);
    expect(ops.filter((o) => o.kind === 'task.insert')).toHaveLength(29);
  });
});

describe('reminderMarks', () => {
  it('marks only the reminders that fall before tomorrow', () => {
    const now = new Date('2026-10-27T12:00:00.000Z');
    const ops = build(now.toISOString());
    const marked = reminderMarks(ops, now, '09:00', london).map((o) => (o.kind === 'reminder.upsert' ? (o.entry as { taskId: string }).taskId : ''));
    // Today's timed tasks and overdue ones are marked; tomorrow's keep their reminder, done tasks have none.
    expect(marked).toEqual(expect.arrayContaining(['task_smp_t-plants', 'task_smp_t-call', 'task_smp_t-licences', 'task_smp_t-milk']));
    expect(marked).not.toContain('task_smp_t-report');
    expect(marked).not.toContain('task_smp_t-acme');
    expect(marked).not.toContain('task_smp_t-expenses');
  });
});

describe('validateDemoDataset', () => {
  const broken = (patch: Record<string, unknown>) => ({ ...demoDataset, ...patch });
  it.each<[string, unknown, string]>([
    ['not an object', [], 'demo snapshot: not an object'],
    ['a missing member', broken({ tags: undefined }), 'demo snapshot: bad or missing "tags"'],
    ['a member of the wrong kind, in order', broken({ people: [], lists: {} }), 'demo snapshot: bad or missing "people"'],
    ['a wall time of the wrong form', broken({ today: '2026-09-30 10:24' }), 'demo snapshot: not a wall time: 2026-09-30 10:24'],
    ['an unknown parent', broken({ tasks: [{ ...demoDataset.tasks[1], parent: 't-none' }] }), 'demo snapshot: unknown task t-none'],
    ['an unknown person', broken({ activity: [{ id: 'a', at: '2026-09-30T10:00', who: 'ghost', type: 'x', task: 't-budget' }] }), 'demo snapshot: unknown person ghost'],
    ['an unknown home list', broken({ tasks: [{ ...demoDataset.tasks[0], lists: ['l-none'] }], activity: [], comments: {} }), 'demo snapshot: unknown home list of t-budget'],
  ])('refuses %s', (_, value, message) => {
    expect(() => validateDemoDataset(value)).toThrow(message);
  });
});
