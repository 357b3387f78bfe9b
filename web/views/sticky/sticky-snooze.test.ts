import { describe, expect, it } from 'vitest';
import { snoozedTaskIds } from './sticky-snooze';

const now = new Date('2026-03-10T09:00:00.000Z');

describe('snoozedTaskIds', () => {
  // Only a snooze still ahead of now hides a task; one that ran out, none, or garbage does not.
  it('keeps the tasks snoozed until later', () => {
    expect([...snoozedTaskIds([
      { taskId: 'later', snoozedUntil: '2026-03-10T15:00:00.000Z' },
      { taskId: 'past', snoozedUntil: '2026-03-10T08:59:59.999Z' },
      { taskId: 'exactly-now', snoozedUntil: '2026-03-10T09:00:00.000Z' },
      { taskId: 'never', snoozedUntil: null },
      { taskId: 'garbage', snoozedUntil: 'soon' },
    ], now)]).toEqual(['later']);
  });
});
