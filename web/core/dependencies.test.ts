import { describe, expect, it } from 'vitest';
import { fixedZone } from './calendar/zone';
import { checkDependencyLink, dependencyCandidates, startsBeforePredecessor, streakOf, type DependencyLink } from './dependencies';

const link = (predecessorId: string, successorId: string, deletedAt: string | null = null): DependencyLink => ({
  predecessorId,
  successorId,
  deletedAt,
});

describe('checkDependencyLink', () => {
  it.each([
    ['a task on itself', [], 'A', 'A', 'self'],
    ['an existing live link', [link('A', 'B')], 'A', 'B', 'duplicate'],
    ['a link that closes a loop', [link('B', 'C'), link('C', 'A')], 'A', 'B', 'cycle'],
    ['the reverse of a link', [link('A', 'B')], 'B', 'A', 'cycle'],
    ['a loop through a tombstoned link', [link('B', 'C', '2025-01-01T00:00:00.000Z'), link('C', 'A')], 'A', 'B', 'ok'],
    ['a re-link of a tombstoned link', [link('A', 'B', '2025-01-01T00:00:00.000Z')], 'A', 'B', 'ok'],
    ['a diamond', [link('A', 'B'), link('A', 'C'), link('B', 'D')], 'C', 'D', 'ok'],
  ])('answers for %s', (_label, links, pred, succ, answer) => {
    expect(checkDependencyLink(links, pred, succ)).toBe(answer);
  });
});

describe('dependencyCandidates', () => {
  it('leaves out the task and every task after it', () => {
    const tasks = ['A', 'B', 'C', 'D'].map((id) => ({ id }));
    const links = [link('A', 'B'), link('B', 'C'), link('D', 'A', '2025-01-01T00:00:00.000Z')];
    expect(dependencyCandidates(tasks, links, 'A').map((t) => t.id)).toEqual(['D']);
  });
});

describe('startsBeforePredecessor', () => {
  it.each([
    ['successor starts before the due date', { dueDate: '2025-03-10' }, { startDate: '2025-03-09' }, true],
    ['successor starts on the due date', { dueDate: '2025-03-10' }, { startDate: '2025-03-10' }, false],
    ['successor due date stands in for a start', { dueDate: '2025-03-10' }, { dueDate: '2025-03-01' }, true],
    ['legacy date-times compare by date', { dueDate: '2025-03-10T23:00:00Z' }, { startDate: '2025-03-10T01:00:00Z' }, false],
    ['successor without dates', { dueDate: '2025-03-10' }, {}, false],
    ['predecessor without due date', { startDate: '2025-03-01' }, { startDate: '2025-02-01' }, false],
  ])('%s', (_label, pred, succ, answer) => {
    expect(startsBeforePredecessor(pred, succ)).toBe(answer);
  });
});

describe('streakOf', () => {
  const now = '2025-03-10T12:00:00.000Z';
  const utc = fixedZone(0);
  it.each([
    ['today and yesterday', ['2025-03-10T08:00:00Z', '2025-03-09T08:00:00Z'], 2],
    ['yesterday and the day before', ['2025-03-09T08:00:00Z', '2025-03-08T23:59:00Z'], 2],
    ['today after a gap', ['2025-03-10T08:00:00Z', '2025-03-08T08:00:00Z'], 1],
    ['nothing recent', ['2025-03-07T08:00:00Z'], 0],
    ['future and unreadable values are skipped', ['2025-03-11T08:00:00Z', null, '', 'soon', '2025-03-10T01:00:00Z'], 1],
  ])('counts %s', (_label, instants, days) => {
    expect(streakOf(instants, now, utc)).toBe(days);
  });

  it('counts days in the given zone', () => {
    // 02:00 UTC on the 10th is still the 9th three hours west.
    expect(streakOf(['2025-03-10T02:00:00Z', '2025-03-10T11:00:00Z'], now, fixedZone(-180))).toBe(2);
  });
});
