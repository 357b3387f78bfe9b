import { describe, expect, it } from 'vitest';
import { issueText, parseRecord } from './parse';
import {
  activityEventSchema,
  attachmentSchema,
  commentSchema,
  dependencySchema,
  listSchema,
  membershipSchema,
  projectSchema,
  smartListSchema,
  tagSchema,
  taskSchema,
  taskVersionSchema,
  templateSchema,
  timeEntrySchema,
  timerStateSchema,
  type Task,
} from './records';
import { recurrenceRuleSchema, templateRecurrenceRuleSchema } from './recurrence-rule';
import { emptySmartListRules, smartListRulesSchema } from './smart-list-rules';
import { emptyTemplateNode, templatePayloadSchema } from './template-payload';

const T0 = '2025-03-01T08:00:00.000Z';
const stamps = { createdAt: T0, updatedAt: T0, deletedAt: null };

const task = (over: Record<string, unknown> = {}) => ({
  id: 'task_1',
  listId: 'list_1',
  parentId: null,
  title: 'Write',
  notes: null,
  status: 'todo',
  importance: 'none',
  urgency: 'none',
  effort: 1,
  startDate: null,
  dueDate: null,
  dueTime: null,
  reminderOffsetMin: null,
  recurrence: null,
  order: 0,
  completedAt: null,
  autoComplete: 1,
  estimateSeconds: null,
  isSample: 0,
  extra: null,
  tags: [],
  ...stamps,
  ...over,
});

function issuesOf(schema: Parameters<typeof parseRecord>[0], value: unknown) {
  const out = parseRecord(schema, value);
  return out.ok ? [] : out.issues.map(issueText);
}

describe('Task', () => {
  it('reads a full task and converts flags', () => {
    const out = parseRecord(taskSchema, task());
    expect(out.ok).toBe(true);
    const t = (out as { value: Task }).value;
    expect(t.autoComplete).toBe(true);
    expect(t.isSample).toBe(false);
  });

  it.each([
    ['open', 'todo'],
    ['wip', 'in_progress'],
    ['in_progress', 'in_progress'],
    ['done', 'done'],
  ])('status %s reads as %s', (stored, status) => {
    expect(taskSchema.parse(task({ status: stored })).status).toBe(status);
  });

  it('refuses an unknown status', () => {
    expect(issuesOf(taskSchema, task({ status: 'blocked' }))[0]).toMatch(/^status: /);
  });

  it.each([
    ['dueTime without dueDate', { dueTime: '09:00' }, 'dueTime: dueTime requires dueDate'],
    ['reminder without dueTime', { dueDate: '2025-03-01', reminderOffsetMin: 15 }, 'reminderOffsetMin: reminder requires dueTime'],
    ['own parent', { parentId: 'task_1' }, 'parentId: a task cannot be its own parent'],
    ['reminder not in the list', { dueDate: '2025-03-01', dueTime: '09:00', reminderOffsetMin: 10 }, 'reminderOffsetMin: Expected one of 0, 5, 15, 30, 60, 1440'],
    ['negative effort', { effort: -1 }, 'effort: Number must be greater than or equal to 0'],
    ['bad due date', { dueDate: '2025/03/01' }, 'dueDate: not a local date or a legacy ISO datetime'],
    ['due month 13', { dueDate: '2025-13-01' }, 'dueDate: not a local date or a legacy ISO datetime'],
    ['bad time', { dueDate: '2025-03-01', dueTime: '24:00' }, 'dueTime: Expected a time HH:MM'],
    ['id with colon', { id: 'a:b' }, 'id: id must not contain ":"'],
    ['empty id', { id: '' }, 'id: String must contain at least 1 character(s)'],
    ['extra array', { extra: [1] }, 'extra: Expected a JSON object'],
    ['extra text', { extra: '{}' }, 'extra: Expected a JSON object'],
    ['bad instant', { createdAt: '2025-03-01 08:00' }, 'createdAt: Expected an ISO-8601 date-time'],
    ['instant without zone', { updatedAt: '2025-03-01T08:00:00' }, 'updatedAt: Expected an ISO-8601 date-time'],
  ])('refuses %s', (_name, over, issue) => {
    expect(issuesOf(taskSchema, task(over))).toEqual([issue]);
  });

  it('accepts legacy date-times, offsets, and every reminder offset', () => {
    expect(parseRecord(taskSchema, task({ dueDate: '2025-03-01T09:00:00', startDate: '2025-02-01T10:00:00.000Z' })).ok).toBe(true);
    expect(parseRecord(taskSchema, task({ createdAt: '2025-03-01T11:00:00+03:00' })).ok).toBe(true);
    for (const r of [0, 5, 15, 30, 60, 1440]) {
      expect(parseRecord(taskSchema, task({ dueDate: '2025-03-01', dueTime: '09:00', reminderOffsetMin: r })).ok).toBe(true);
    }
  });

  it('keeps unknown members and extra as read', () => {
    const t = taskSchema.parse(task({ futureField: { a: 1 }, extra: { v19Status: 'blocked' } }));
    expect((t as Record<string, unknown>).futureField).toEqual({ a: 1 });
    expect(t.extra).toEqual({ v19Status: 'blocked' });
  });

  it('reads absent nullable members as null and tags as empty', () => {
    const { notes: _n, tags: _t, deletedAt: _d, extra: _e, ...bare } = task();
    const t = taskSchema.parse(bare);
    expect([t.notes, t.deletedAt, t.extra]).toEqual([null, null, null]);
    expect(t.tags).toEqual([]);
  });

  it('reads flags by truthiness, with "0" false', () => {
    expect(taskSchema.parse(task({ autoComplete: '0' })).autoComplete).toBe(false);
    expect(taskSchema.parse(task({ autoComplete: '1' })).autoComplete).toBe(true);
    expect(taskSchema.parse(task({ autoComplete: null })).autoComplete).toBe(false);
    expect(taskSchema.parse(task({ autoComplete: 2 })).autoComplete).toBe(true);
  });

  it('reads the rule inside a task', () => {
    const t = taskSchema.parse(task({ dueDate: '2025-03-01', recurrence: { freq: 'daily', interval: 0 } }));
    expect(t.recurrence).toEqual({ freq: 'daily', interval: 1 });
  });
});

describe('RecurrenceRule', () => {
  it.each([
    [{ freq: 'daily', interval: 0 }, { freq: 'daily', interval: 1 }],
    [{ freq: 'weekly', interval: -3, byWeekday: [1, 4] }, { freq: 'weekly', interval: 1, byWeekday: [1, 4] }],
    [{ freq: 'monthly' }, { freq: 'monthly', interval: 1 }],
    [
      { freq: 'monthly', interval: 2, byWeekday: [4], bySetPos: -1, count: 3, until: null, anchor: undefined },
      { freq: 'monthly', interval: 2, byWeekday: [4], bySetPos: -1, count: 3 },
    ],
    [{ freq: 'yearly', interval: 1, until: '2030-01-01T00:00:00Z' }, { freq: 'yearly', interval: 1, until: '2030-01-01T00:00:00Z' }],
    [{ freq: 'daily', interval: 1, x: 'kept' }, { freq: 'daily', interval: 1, x: 'kept' }],
  ])('reads %j', (input, expected) => {
    expect(recurrenceRuleSchema.parse(input)).toEqual(expected);
  });

  it.each([
    [{ freq: 'monthly', interval: 1, bySetPos: 5 }, 'bySetPos'],
    [{ freq: 'monthly', interval: 1, bySetPos: 0 }, 'bySetPos'],
    [{ freq: 'hourly', interval: 1 }, 'freq'],
    [{ freq: 'weekly', interval: 1, byWeekday: [7] }, 'byWeekday.0'],
    [{ freq: 'daily', interval: 1, count: 0 }, 'count'],
    [{ freq: 'daily', interval: 1.5 }, 'interval'],
    [{ freq: 'daily', interval: 1, anchor: '2025-01-01T00:00:00Z' }, 'anchor'],
    [{ freq: 'daily', interval: 1, until: 'soon' }, 'until'],
  ])('refuses %j at %s', (input, path) => {
    const out = parseRecord(recurrenceRuleSchema, input);
    expect(out.ok).toBe(false);
    if (!out.ok) expect(out.issues[0]?.path.join('.')).toBe(path);
  });

  it('a template rule drops the anchor', () => {
    expect(templateRecurrenceRuleSchema.parse({ freq: 'daily', interval: 1, anchor: '2025-01-01' })).toEqual({
      freq: 'daily',
      interval: 1,
    });
  });
});

describe('TimeEntry', () => {
  const entry = (over: Record<string, unknown>) => ({
    id: 'te_1',
    taskId: 'task_1',
    kind: 'session',
    seconds: 60,
    startedAt: T0,
    endedAt: T0,
    deviceId: 'dev',
    authorId: null,
    ...stamps,
    ...over,
  });

  it.each([
    ['a session without an end', { endedAt: null }, ['endedAt: a session has an end']],
    ['an adjustment of -600', { kind: 'adjustment', seconds: -600, endedAt: null }, []],
    ['an import of -1', { kind: 'import', seconds: -1 }, ['seconds: negative only for adjustments']],
    ['a negative session', { seconds: -1 }, ['seconds: negative only for adjustments']],
    ['an empty device', { deviceId: '' }, ['deviceId: String must contain at least 1 character(s)']],
    ['a plain session', {}, []],
  ])('%s', (_name, over, issues) => {
    expect(issuesOf(timeEntrySchema, entry(over))).toEqual(issues);
  });
});

describe('SmartListRules', () => {
  it('reads old spellings', () => {
    const rules = smartListRulesSchema.parse({ v: 1, due: ['week', 'today'], imp: [3, 'low'], urg: [1], status: ['open', 'wip'] });
    expect(rules).toEqual({
      v: 1,
      due: ['next7', 'today'],
      prio: [],
      imp: ['high', 'low'],
      urg: ['low'],
      status: ['todo', 'in_progress'],
      tags: [],
      words: '',
    });
  });

  it('keeps unknown members and refuses other versions', () => {
    expect(smartListRulesSchema.parse({ v: 1, future: true })).toMatchObject({ future: true });
    expect(parseRecord(smartListRulesSchema, { v: 2 }).ok).toBe(false);
    expect(parseRecord(smartListRulesSchema, { v: 1, imp: [4] }).ok).toBe(false);
    expect(parseRecord(smartListRulesSchema, { v: 1, prio: ['none', 'do'] }).ok).toBe(true);
  });

  it('the empty rules are frozen and parse to themselves', () => {
    expect(Object.isFrozen(emptySmartListRules)).toBe(true);
    expect(Object.isFrozen(emptySmartListRules.due)).toBe(true);
    expect(smartListRulesSchema.parse({ v: 1 })).toEqual(emptySmartListRules);
  });
});

describe('TemplatePayload', () => {
  it('reads a tree, fills absent members and keeps unknown ones at every level', () => {
    const payload = templatePayloadSchema.parse({
      v: 1,
      extraTop: 1,
      root: {
        ...emptyTemplateNode('Root'),
        recurrence: { freq: 'weekly', interval: 1, byWeekday: [1], anchor: '2025-01-06' },
        children: [{ title: 'Child', custom: 'x', children: [{ title: 'Grandchild', deep: true }] }],
      },
    });
    expect(payload.extraTop).toBe(1);
    expect(payload.root.recurrence).toEqual({ freq: 'weekly', interval: 1, byWeekday: [1] });
    const child = payload.root.children[0];
    expect(child).toEqual({ ...emptyTemplateNode('Child'), custom: 'x', children: [{ ...emptyTemplateNode('Grandchild'), deep: true }] });
  });

  it('refuses a bad node deep in the tree with its path', () => {
    const out = parseRecord(templatePayloadSchema, { v: 1, root: { title: 'R', children: [{ title: 'C', dueTime: '25:00' }] } });
    expect(out.ok).toBe(false);
    if (!out.ok) expect(out.issues[0]?.path).toEqual(['root', 'children', 0, 'dueTime']);
  });

  it('a version 2 payload still reads (the apply core refuses it)', () => {
    expect(templatePayloadSchema.parse({ v: 2, root: { title: 'R' } }).v).toBe(2);
    expect(parseRecord(templatePayloadSchema, { v: 0, root: { title: 'R' } }).ok).toBe(false);
  });
});

describe('other records', () => {
  it('a list whose parentId is not null is rejected', () => {
    const list = { id: 'list_1', title: 'Inbox', color: null, order: 0, parentId: null, dueDate: null, isDefault: 1, isSample: 0, extra: null, ...stamps };
    expect(parseRecord(listSchema, list).ok).toBe(true);
    expect(issuesOf(listSchema, { ...list, parentId: 'list_2' })).toEqual(['parentId: lists do not nest: parentId must be null']);
    expect(listSchema.parse({ ...list, isDefault: '1' }).isDefault).toBe(true);
  });

  it('a project needs a name', () => {
    const project = { id: 'project_1', name: 'P', color: null, order: 0, isSample: false, extra: null, ...stamps };
    expect(parseRecord(projectSchema, project).ok).toBe(true);
    expect(parseRecord(projectSchema, { ...project, name: '' }).ok).toBe(false);
  });

  it('a tag has no creation stamp and may lack updatedAt', () => {
    expect(tagSchema.parse({ id: 'tg_1', name: 'work', color: null, isSample: 0, extra: null, deletedAt: null })).toMatchObject({
      updatedAt: null,
    });
  });

  it('a comment needs a body', () => {
    const c = { id: 'cmt_1', taskId: 'task_1', body: 'hi', authorId: null, authorName: null, editedAt: null, extra: null, ...stamps };
    expect(parseRecord(commentSchema, c).ok).toBe(true);
    expect(parseRecord(commentSchema, { ...c, body: '' }).ok).toBe(false);
  });

  it('an attachment may carry a local path, never an empty one', () => {
    const a = { id: 'att_1', taskId: 'task_1', name: 'a.pdf', sizeBytes: 10, mime: null, addedBy: null, extra: null, ...stamps };
    expect(parseRecord(attachmentSchema, a).ok).toBe(true);
    expect(parseRecord(attachmentSchema, { ...a, localPath: '/x/a.pdf' }).ok).toBe(true);
    expect(parseRecord(attachmentSchema, { ...a, localPath: '' }).ok).toBe(false);
    expect(parseRecord(attachmentSchema, { ...a, sizeBytes: -1 }).ok).toBe(false);
  });

  it('a dependency cannot point at its own predecessor', () => {
    const d = { id: 'dep_1', predecessorId: 'task_1', successorId: 'task_2', ...stamps };
    expect(parseRecord(dependencySchema, d).ok).toBe(true);
    expect(issuesOf(dependencySchema, { ...d, successorId: 'task_1' })).toEqual(['successorId: a task cannot depend on itself']);
  });

  it('templates and smart lists carry their payloads', () => {
    const tpl = { id: 'tpl_1', name: 'T', payload: { v: 1, root: { title: 'R' } }, sortOrder: 0, isSample: 0, ...stamps };
    expect(templateSchema.parse(tpl).payload.root.children).toEqual([]);
    const sl = { id: 'sl_1', name: 'S', rules: { v: 1, due: ['week'] }, sortOrder: 0, isSample: 0, ...stamps };
    expect(smartListSchema.parse(sl).rules.due).toEqual(['next7']);
  });

  it('an activity event needs an object payload', () => {
    const e = { id: 'evt_1', at: T0, entityType: 'task', entityId: 'task_1', taskId: 'task_1', kind: 'done', payload: {}, actorId: null, actorName: null, actorGender: 'feminine' };
    expect(parseRecord(activityEventSchema, e).ok).toBe(true);
    expect(issuesOf(activityEventSchema, { ...e, payload: null })).toEqual(['payload: Expected a JSON object']);
    expect(parseRecord(activityEventSchema, { ...e, entityType: 'tag' }).ok).toBe(false);
  });

  it('a task version snapshot is any subset', () => {
    const v = { seq: 1, id: 'v1', taskId: 'task_1', snapshot: { title: 'Old', status: 'wip' }, updatedAt: T0, capturedAt: T0 };
    expect(taskVersionSchema.parse(v).snapshot).toEqual({ title: 'Old', status: 'in_progress' });
    expect(parseRecord(taskVersionSchema, { ...v, snapshot: { effort: 'x' } }).ok).toBe(false);
  });

  it('a timer state', () => {
    const timer = {
      taskId: 'task_1', state: 'running', sessionStartedAt: T0, segmentStartedAt: T0, bankedS: 0, pausedAt: null, pauseReason: null,
      idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: null,
    };
    expect(parseRecord(timerStateSchema, timer).ok).toBe(true);
    expect(parseRecord(timerStateSchema, { ...timer, focusLengthMin: 0 }).ok).toBe(false);
    expect(parseRecord(timerStateSchema, { ...timer, state: 'stopped' }).ok).toBe(false);
  });

  it('a membership needs an integer order', () => {
    expect(parseRecord(membershipSchema, { taskId: 't', listId: 'l', order: 1.5 }).ok).toBe(false);
  });

  it('issueText names the row for a root issue', () => {
    expect(issueText({ path: [], message: 'm' })).toBe('(row): m');
    expect(issuesOf(taskSchema, 'nope')).toEqual(['(row): Expected object, received string']);
  });
});
