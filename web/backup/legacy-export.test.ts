import { describe, expect, it } from 'vitest';
import { detectBackupFormat } from './backup-check';

const AT = '2025-06-01T08:00:00.000Z';
const oldList = { id: 'l1', title: 'Home', order: 0, createdAt: AT, updatedAt: AT };
const oldTask = { id: 't1', listId: 'l1', title: 'Call', status: 'open', priority: 'high', order: 0, parentId: null, dueDate: null, completedAt: null, createdAt: AT, updatedAt: AT };
const legacy = (schemaVersion: number, data: Record<string, unknown>) => JSON.stringify({ schemaVersion, exportedAt: AT, app: 'nivora', data });
const options = { timeZone: 'UTC', deviceId: 'dev_1' };

describe('exports of earlier versions', () => {
  it('fills an export of schema 5 up to schema 19: memberships from the tasks, importance from priority', () => {
    const { doc, facts } = detectBackupFormat(legacy(5, { lists: [oldList], tasks: [oldTask] }), options);
    expect(facts).toMatchObject({ kind: 'v1x', sourceSchema: 5, counts: { tasks: 1, lists: 1, taskLists: 1 } });
    expect(doc.data.tasks[0]).toMatchObject({ importance: 'high', status: 'todo', effort: 1, autoComplete: true });
    expect(doc.data.taskLists).toEqual([{ taskId: 't1', listId: 'l1', order: 0 }]);
  });

  it.each([
    ['schema 20', legacy(20, {}), 'newer'],
    ['another app', JSON.stringify({ schemaVersion: 5, exportedAt: AT, app: 'other', data: {} }), 'invalid'],
    ['schema 19 missing a task field', legacy(19, { lists: [oldList], tasks: [oldTask] }), 'invalid'],
    ['tasks and no list', legacy(5, { lists: [], tasks: [oldTask] }), 'invalid'],
  ])('refuses %s', (_label, text, code) => {
    expect(() => detectBackupFormat(text, options)).toThrow(expect.objectContaining({ code }));
  });
});
