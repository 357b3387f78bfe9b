import { describe, expect, it } from 'vitest';
import type { CommandRefusedError } from './definitions';
import { taskEditDef } from './task-edit';
import { makeTask, sequentialIds } from './testing/fixtures';

const tasks = [makeTask({ id: 'task_a', title: 'Plan' })];
const run = (args: unknown) => taskEditDef.run(tasks, args as never, '2026-03-02T09:00:00.000Z', sequentialIds());

describe('task.edit', () => {
  it('writes the trimmed title as one update without an undo', () => {
    expect(run({ taskId: 'task_a', field: 'title', value: '  Plan week ' })).toEqual({
      patches: [], events: [], writes: [{ kind: 'task.update', id: 'task_a', patch: { title: 'Plan week' } }],
    });
  });

  it.each([
    ['a blank title', { taskId: 'task_a', field: 'title', value: '   ' }, 'command refused: name.empty'],
    ['a field without an editor rule', { taskId: 'task_a', field: 'notes', value: 'x' }, 'task.edit: field notes has no editor rule'],
    ['a missing task id', { field: 'title', value: 'x' }, 'task.edit: invalid input'],
  ])('refuses %s before any write', (_label, args, message) => {
    expect(() => run(args)).toThrow(message);
  });

  it('asks for a title when the title is blank and names the task in its fallback', () => {
    let error: unknown;
    try {
      run({ taskId: 'task_a', field: 'title', value: '' });
    } catch (e) {
      error = e;
    }
    expect([(error as CommandRefusedError).errorKey, taskEditDef.error({ taskId: 'task_a', field: 'title', value: '' }, tasks)])
      .toEqual(['task.titleRequired', { key: 'toast.saveFailed', params: { title: 'Plan' } }]);
  });
});
