import { describe, expect, it } from 'vitest';
import type { TaskTagBrief } from '../../core/records/records';
import type { Row } from '../executor';
import { readTask } from './readers';
import { readTaskValues, taskColumns } from './task-values';

const T = '2025-01-01T10:00:00.000Z';
// The plugin's key order (by name), as a reply gives it.
const taskRow = (extra: Row = {}): Row => ({
  auto_complete: 1, completed_at: null, created_at: T, deleted_at: null, description: null, due_date: null, due_time: null,
  extra_json: null, id: 't1', importance: 'none', is_sample: 0, list_id: 'l1', order: 0, parent_id: null, recurrence: null,
  reminder_offset_min: null, row_origin: 'dev', start_date: null, status: 'open', time_estimate_seconds: null,
  time_spent_seconds: 0, timer_started_at: null, title: 'A', updated_at: T, urgency: 'none', weight: 1, ...extra,
});
const work: TaskTagBrief = { id: 'g1', name: 'Work', color: '#336699' };
const home: TaskTagBrief = { id: 'g2', name: 'home', color: null };

describe('task rows read from value arrays', () => {
  // Every row reads to what its row object reads to: the same record, or the same issues.
  it.each<[string, Row, TaskTagBrief[]?]>([
    ['a plain row', {}],
    ['every field set', {
      description: 'n', status: 'done', importance: 'high', urgency: 'low', weight: 3, start_date: '2025-01-01', due_date: '2025-01-02',
      due_time: '09:00', reminder_offset_min: 15, completed_at: T, auto_complete: 0, time_estimate_seconds: 60, is_sample: 1,
      parent_id: 'p1', deleted_at: T, order: 7,
    }],
    ['tags out of order', {}, [work, home]],
    ['a tag whose colour is a number', {}, [{ ...work, color: 5 as unknown as string }]],
    ['status "wip" and an unknown status', { status: 'wip' }],
    ['an unknown status', { status: 'later' }],
    ['flags as text', { auto_complete: '0', is_sample: '1' }],
    ['a repeat rule', { recurrence: '{"freq":"daily","interval":1}' }],
    ['a repeat rule that is not JSON', { recurrence: 'nope' }],
    ['extra fields', { extra_json: '{"a":1}' }],
    ['extra that is not an object', { extra_json: '[1]' }],
    ['extra that is not JSON', { extra_json: '{' }],
    ['a due time without a date', { due_time: '09:00' }],
    ['a reminder without a time', { due_date: '2025-01-02', reminder_offset_min: 15 }],
    ['its own parent', { parent_id: 't1' }],
    ['an order as text', { order: 'x' }],
    ['a fractional order', { order: 1.5 }],
    ['an id with a colon', { id: 'a:b' }],
    ['a stamp in another form', { updated_at: '2025-01-01T10:00:00Z' }],
    ['an impossible stamp', { created_at: '2025-02-30T10:00:00.000Z' }],
    ['a title that is a number', { title: 5 }],
    ['a BLOB title', { title: new Uint8Array([1]) }],
  ])('reads %s as its row object reads', (_label, columns, tags = []) => {
    const row = taskRow(columns);
    const names = Object.keys(row);
    expect(readTaskValues(names.map((n) => row[n]), taskColumns(names), tags)).toStrictEqual(readTask(row, tags));
  });

  it('reads a missing column as absent and a repeated one as its later value', () => {
    const row = taskRow();
    const names = Object.keys(row).filter((n) => n !== 'title');
    const values = names.map((n) => row[n]);
    const { title: _title, ...withoutTitle } = row;
    expect(readTaskValues(values, taskColumns(names))).toStrictEqual(readTask(withoutTitle));
    expect(readTaskValues([...values, 'B'], taskColumns([...names, 'title']))).toStrictEqual(readTask({ ...withoutTitle, title: 'B' }));
    expect(readTaskValues(['C', ...values, 'B'], taskColumns(['title', ...names, 'title']))).toMatchObject({ ok: true, value: { title: 'B' } });
  });
});
