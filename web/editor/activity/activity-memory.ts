// What the activity section remembers per task for the window's life: the
// filter and the unsent comment. Also the comment menu's request to edit,
// which the section showing that task takes up.
import { createStateStore, type StateStore } from '../../store/state-store';

export type ActivityFilter = 'all' | 'comments' | 'changes';

type TaskMemory = { filter: ActivityFilter; draft: string };

type Memory = {
  readonly tasks: Map<string, TaskMemory>;
  /** The comment the menu asked to edit, until its section takes it. */
  readonly editRequest: StateStore<{ readonly taskId: string; readonly commentId: string } | null>;
};

const memories = new WeakMap<object, Memory>();

export function activityMemoryOf(app: object): Memory {
  let memory = memories.get(app);
  if (!memory) memories.set(app, (memory = { tasks: new Map(), editRequest: createStateStore(null) }));
  return memory;
}

export function taskMemoryOf(app: object, taskId: string): TaskMemory {
  const { tasks } = activityMemoryOf(app);
  let task = tasks.get(taskId);
  if (!task) tasks.set(taskId, (task = { filter: 'all', draft: '' }));
  return task;
}
