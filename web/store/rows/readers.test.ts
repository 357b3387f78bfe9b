import { describe, expect, it } from 'vitest';
import { listSchema } from '../../core/records/records';
import type { Row } from '../executor';
import { sqliteDialect } from './dialect';
import { readAttachment, readList, readTask, readTaskVersion } from './readers';
import { createInvalidRowLog, laterStamp, validateRows, type InvalidRowReport } from './row-reader';

const T = '2025-01-01T10:00:00.000Z';

const taskRow = (extra: Row = {}): Row => ({
  id: 't1', list_id: 'l1', parent_id: null, title: 'A', description: null, status: 'open', importance: 'none', urgency: 'none',
  weight: 1, start_date: null, due_date: null, due_time: null, reminder_offset_min: null, recurrence: null, order: 0,
  completed_at: null, auto_complete: 1, time_estimate_seconds: null, is_sample: 0, extra_json: null,
  created_at: T, updated_at: T, deleted_at: null, ...extra,
});

const listRow = (extra: Row = {}): Row => ({
  id: 'l1', title: 'L', color: null, order: 0, parent_id: null, due_date: null, is_default: null, is_sample: 0,
  extra_json: null, created_at: T, updated_at: T, deleted_at: null, ...extra,
});

describe('row readers', () => {
  it('reports a task whose extra is not JSON', () => {
    expect(readTask(taskRow({ extra_json: 'not json' }))).toEqual({ ok: false, table: 'tasks', id: 't1', issues: ['extra_json: invalid JSON'] });
  });

  // Rows an upgrade left with text no reader understands: the task still reads, the field
  // is null, its text is kept in extra, and the row is reported.
  it.each<[string, Row, Record<string, unknown>, Record<string, unknown>]>([
    ['a rule that is not JSON', { recurrence: 'not json' }, { recurrence: null }, { recurrence: 'not json' }],
    ['a rule of an unknown shape', { recurrence: '{"every":"fortnight"}' }, { recurrence: null }, { recurrence: '{"every":"fortnight"}' }],
    ['an impossible due date, with its time and reminder',
      { due_date: '2024-13-45T99:00', due_time: '09:00', reminder_offset_min: 15 },
      { dueDate: null, dueTime: null, reminderOffsetMin: null },
      { due_date: '2024-13-45T99:00', due_time: '09:00', reminder_offset_min: 15 }],
    ['an impossible start date', { start_date: 'soon' }, { startDate: null }, { start_date: 'soon' }],
  ])('reads a task with %s, clearing it and keeping its text', (_label, columns, fields, kept) => {
    const outcome = readTask(taskRow({ ...columns, extra_json: '{"note":1}' }));
    expect(outcome).toMatchObject({ ok: true, value: { ...fields, extra: { note: 1, unreadable: kept } }, salvaged: { table: 'tasks', id: 't1' } });
  });

  it.each([
    ['open', 'todo'],
    ['wip', 'in_progress'],
    ['done', 'done'],
    ['blocked', 'todo'],
  ])('reads the stored status %s as %s', (stored, status) => {
    expect(readTask(taskRow({ status: stored }))).toMatchObject({ ok: true, value: { status } });
  });

  it('names the schema issue with its path', () => {
    expect(readTask(taskRow({ due_time: '09:00' }))).toMatchObject({ ok: false, issues: ['dueTime: dueTime requires dueDate'] });
  });

  it.each([
    ['1', true],
    ['0', false],
    [null, false],
    [1, true],
  ])('reads is_default %s as %s', (stored, flag) => {
    expect(readList(listRow({ is_default: stored }))).toMatchObject({ ok: true, value: { isDefault: flag } });
  });

  it('falls back to the legacy attachment size and creation stamp', () => {
    const row: Row = { id: 'a1', task_id: 't1', name: 'f', size_bytes: null, size: 2048, created_at: T, updated_at: null, deleted_at: null, local_path: null };
    expect(readAttachment(row)).toMatchObject({ ok: true, value: { sizeBytes: 2048, updatedAt: T } });
  });

  it('reads a stored snapshot back into record fields', () => {
    const snapshot = JSON.stringify({ title: 'x', description: 'n', status: 'wip', weight: 2, recurrence: '{"freq":"daily","interval":1}', auto_complete: 0 });
    const row: Row = { seq: 1, id: 'v1', task_id: 't1', snapshot, updated_at: T, captured_at: T };
    expect(readTaskVersion(row)).toMatchObject({
      ok: true,
      value: { snapshot: { title: 'x', notes: 'n', status: 'in_progress', effort: 2, recurrence: { freq: 'daily', interval: 1 }, autoComplete: false } },
    });
    expect(readTaskVersion({ ...row, snapshot: '[1]' })).toMatchObject({ ok: false, issues: ['snapshot: not a JSON object'] });
  });
});

describe('invalid-row log', () => {
  const report = (id: string, issue = 'x'): InvalidRowReport => ({ table: 'tasks', id, issues: [issue] });

  it('keeps the newest 200 reports', () => {
    const log = createInvalidRowLog(() => undefined);
    for (let i = 0; i < 201; i += 1) log.record(report(`t${i}`));
    const ids = log.list().map((r) => r.id);
    expect(ids).toHaveLength(200);
    expect(ids[0]).toBe('t1');
    expect(ids[199]).toBe('t200');
  });

  it('keeps one report per row, the newer', () => {
    const log = createInvalidRowLog(() => undefined);
    log.record(report('t1', 'old'));
    log.record(report('t2'));
    log.record(report('t1', 'new'));
    expect(log.list()).toEqual([report('t2'), report('t1', 'new')]);
  });

  it('names rows without an id by their index, once per id', () => {
    const rows = [{ id: '', title: 1 }, { id: 'l1', title: 2 }, { id: 'l1', title: 3 }];
    const { valid, invalid } = validateRows('lists', rows, listSchema);
    expect(valid).toEqual([]);
    expect(invalid.map((r) => r.id)).toEqual(['#0', 'l1']);
  });
});

describe('stamps and dialect', () => {
  it.each([
    ['no newest stamp', null, T, T],
    ['a later now', T, '2025-01-01T10:00:01.000Z', '2025-01-01T10:00:01.000Z'],
    ['an earlier now', T, '2025-01-01T09:00:00.000Z', '2025-01-01T10:00:00.001Z'],
  ])('laterStamp with %s', (_label, newest, now, expected) => {
    expect(laterStamp(newest, now)).toBe(expected);
  });

  it('writes an upsert that does nothing when every column is a key', () => {
    expect(sqliteDialect.upsert('task_tags', ['task_id', 'tag_id'], ['task_id', 'tag_id'])).toBe(
      'INSERT INTO task_tags ("task_id", "tag_id") VALUES ($1, $2) ON CONFLICT("task_id", "tag_id") DO NOTHING',
    );
    expect(sqliteDialect.upsert('tags', ['id', 'name'], ['id'])).toBe(
      'INSERT INTO tags ("id", "name") VALUES ($1, $2) ON CONFLICT("id") DO UPDATE SET "name" = excluded."name"',
    );
  });
});
