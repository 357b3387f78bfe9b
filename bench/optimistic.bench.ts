// The optimistic paint of one title edit on a 10,000-task snapshot, beside a
// plain object spread of one task; Vitest prints the ratio between them.
import { bench, describe } from 'vitest';
import type { Task } from '../web/core/records/records';
import { applyOptimistic, withTypedOverlay } from '../web/commands/optimistic';
import { taskEditDef } from '../web/commands/task-edit';
import { makeSnapshot, makeTask, sequentialIds } from '../web/commands/testing/fixtures';

const TASKS = 10_000;
const tasks: Task[] = Array.from({ length: TASKS }, (_, i) => makeTask({ id: `task_${i}`, order: i, listId: `list_${i % 20}` }));
const snapshot = makeSnapshot({ tasks });
const target = tasks[TASKS / 2] as Task;
const ids = sequentialIds();
const NOW = '2026-03-02T09:00:00.000Z';

describe('optimistic apply of task.edit', () => {
  let _sink = 0;
  bench('baseline: spread one task', () => {
    const next = { ...target, title: 'renamed' };
    _sink += next.title.length;
  });
  bench('run, apply and overlay on 10,000 tasks', () => {
    const args = { taskId: target.id, field: 'title', value: 'renamed' };
    const result = taskEditDef.run(tasks, args, NOW, ids);
    const painted = applyOptimistic(snapshot, result.patches, result.writes, NOW);
    const typed = new Map([[`task:${target.id}:title`, { entity: 'task', entityId: target.id, field: 'title', value: 'renamed' }]]);
    _sink += withTypedOverlay(painted, typed).tasks.length;
  });
});
