import { describe, expect, it } from 'vitest';
import { parseRecord } from './parse';
import { taskSchema } from './records';
import { quickTaskRecord } from './task-quick-check';

const T0 = '2025-03-01T08:00:00.000Z';

const base = (): Record<string, unknown> => ({
  id: 'task_1', listId: 'list_1', parentId: null, title: 'Write', notes: null, status: 'todo', importance: 'none',
  urgency: 'none', effort: 0, startDate: null, dueDate: null, dueTime: null, reminderOffsetMin: null, recurrence: null,
  order: 0, completedAt: null, autoComplete: false, estimateSeconds: null, isSample: false, extra: null, tags: [],
  createdAt: T0, updatedAt: T0, deletedAt: null,
});

// Values each member may take: the readable ones and ones the schema refuses.
const VALUES: Record<string, unknown[]> = {
  id: ['task_2', '', 'a:b', 7, null, undefined],
  listId: ['list_2', '', 'l:1', null, undefined],
  parentId: ['task_0', 'task_1', '', 'p:1', 3, undefined],
  title: ['', 'Plan ☀', 5, null, undefined],
  notes: ['some notes', '', 12, undefined],
  status: ['in_progress', 'done', 'open', 'wip', 'closed', 1, undefined],
  importance: ['low', 'medium', 'high', 'urgent', 2, undefined],
  urgency: ['high', 'none ', null],
  effort: [3, -1, 1.5, Number.NaN, Infinity, '2', -0, undefined],
  startDate: ['2025-03-04', '2025-02-30', '2025-13-01', '2025-03-04T10:00:00Z', '2025-03-04T10:00', 'soon', 20250304, undefined],
  dueDate: ['2025-03-05', '2025-03-05T23:30:00+02:00', '2025-3-5', '', undefined],
  dueTime: ['09:30', '24:00', '9:30', '09:60', 930, undefined],
  reminderOffsetMin: [0, 15, 1440, 10, '15', -5, undefined],
  recurrence: [{ freq: 'daily', interval: 1 }, 'daily', [], undefined],
  order: [5, -3, 2.5, '1', Number.NaN, undefined],
  completedAt: [T0, '2025-03-01T08:00:00+05:30', '2025-03-01T08:00:00', '2025-02-30T08:00:00Z', 'yesterday', 0, undefined],
  autoComplete: [true, 1, '0', '1', 0, null, undefined],
  estimateSeconds: [600, 0, -60, 1.5, '600', undefined],
  isSample: [true, 1, '0', 'yes', undefined],
  extra: [{ keep: 1 }, {}, [], 'x', 5, Object.create(null) as object, new Date(0), undefined],
  tags: [
    [{ id: 'tag_1', name: 'Home', color: null }],
    [{ id: 'tag_1', name: 'Home', color: '#ff0000' }, { id: 'tag_2', name: 'Work', color: null }],
    [{ id: 'tag_1', name: 'Home' }],
    [{ id: 'tag_1', name: 'Home', color: null, since: T0 }],
    [{ id: 't:1', name: 'Home', color: null }],
    [{ id: 'tag_1', name: 3, color: null }],
    [null], 'tag_1', undefined,
  ],
  createdAt: [
    '2024-02-29T12:00:00.000Z', '2023-02-29T12:00:00.000Z', '2025-04-31T00:00:00.000Z', '2025-00-10T00:00:00.000Z',
    '2025-01-10T24:00:00.000Z', '2025-01-10T23:60:00.000Z', '2025-01-10T23:00:60.000Z', '2025-01-10T23:00:00.00xZ',
    '2025-01-1xT23:00:00.000Z', '+025-01-10T23:00:00.000Z', '2025-01-10 23:00:00.000Z', '2025-01-10T23:00:00.0000',
    '2024-12-31T23:59:59Z', '2024-12-31T23:59:59.5-03:00', '2024-12-31', '', null, undefined],
  updatedAt: ['2025-01-01T00:00Z', '2025-01-01T25:00:00Z', undefined],
  deletedAt: [T0, 'deleted', undefined],
  unknownMember: ['kept by the schema', undefined],
};

/** The candidate with `key` set to `value`, or without it for undefined. */
function withMember(candidate: Record<string, unknown>, key: string, value: unknown): Record<string, unknown> {
  if (value !== undefined) return { ...candidate, [key]: value };
  return Object.fromEntries(Object.entries(candidate).filter(([k]) => k !== key));
}

/** The quick reading agrees with the schema: the same record, or it leaves the candidate to the schema. */
function expectAgreement(candidate: Record<string, unknown>): 'quick' | 'schema' {
  const quick = quickTaskRecord(candidate);
  const parsed = parseRecord(taskSchema, candidate);
  if (quick === undefined) return 'schema';
  expect(parsed.ok, JSON.stringify(candidate)).toBe(true);
  if (!parsed.ok) return 'schema';
  expect(quick).toStrictEqual(parsed.value);
  expect(Object.keys(quick)).toEqual(Object.keys(parsed.value));
  expect(quick.extra).toBe(parsed.value.extra);
  return 'quick';
}

// A small deterministic generator, so a failure names a case that can be run again.
function randomOf(seed: number) {
  let s = seed >>> 0;
  return (n: number) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

describe('quickTaskRecord', () => {
  it('reads the rows loads meet without the schema, the same record as the schema', () => {
    const rows = [
      base(),
      { ...base(), parentId: 'task_0', notes: 'n', status: 'done', completedAt: T0, importance: 'high', effort: 5 },
      { ...base(), dueDate: '2025-03-05', dueTime: '09:30', reminderOffsetMin: 15, startDate: '2025-03-01' },
      { ...base(), dueDate: '2025-03-05T10:00:00Z', extra: { note: 'kept' }, estimateSeconds: 600, autoComplete: true },
      { ...base(), tags: [{ id: 'tag_1', name: 'Home', color: '#00ff00' }], isSample: true, deletedAt: T0 },
    ];
    for (const row of rows) expect(expectAgreement(row)).toBe('quick');
  });

  it('leaves to the schema every candidate the schema refuses or reads otherwise (each member alone)', () => {
    for (const [key, values] of Object.entries(VALUES)) {
      for (const value of values) {
        expectAgreement(withMember(base(), key, value));
      }
    }
  });

  it('agrees with the schema on mixed candidates (members and the rules across them)', () => {
    const next = randomOf(17);
    const keys = Object.keys(VALUES);
    const seen = { quick: 0, schema: 0 };
    for (let i = 0; i < 3000; i += 1) {
      let candidate = base();
      const changes = 1 + next(4);
      for (let k = 0; k < changes; k += 1) {
        const key = keys[next(keys.length)] as string;
        const values = VALUES[key] as unknown[];
        candidate = withMember(candidate, key, values[next(values.length)]);
      }
      seen[expectAgreement(candidate)] += 1;
    }
    // Both ways are taken often, so the table above keeps meaning something.
    expect(seen.quick).toBeGreaterThan(300);
    expect(seen.schema).toBeGreaterThan(300);
  });

  it('leaves the rules across members to the schema', () => {
    for (const over of [
      { dueTime: '09:30' },
      { dueDate: '2025-03-05', reminderOffsetMin: 15 },
      { parentId: 'task_1' },
    ]) {
      expect(quickTaskRecord({ ...base(), ...over })).toBeUndefined();
      expect(parseRecord(taskSchema, { ...base(), ...over }).ok).toBe(false);
    }
  });
});
