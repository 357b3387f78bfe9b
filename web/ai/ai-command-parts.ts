// Pieces the AI commands share: a title taken as typed, and the new row of a
// creation.
import type { QuickAddResult } from '../core/quick-add';
import type { CommandResult } from '../commands/definitions';
import type { WriteOp } from '../commands/store-shapes';

export const aiCommandIds = Object.freeze({ addSubtasks: 'ai.addSubtasks', applyPriority: 'ai.applyPriority', savePlan: 'ai.savePlan' });

/** A title with no quick-add tokens read from it. */
export function plainParse(title: string): QuickAddResult {
  return { title, tokens: [], dueDate: null, dueTime: null, importance: 0, urgency: 0, repeated: { importance: 0, urgency: 0 }, tags: [] };
}

type TaskInsert = Extract<WriteOp, { kind: 'task.insert' }>;

/** The task.insert a creation made; a creation without one fails the command. */
export function insertOf(made: CommandResult, commandId: string): TaskInsert {
  const insert = made.writes.find((w): w is TaskInsert => w.kind === 'task.insert');
  if (!insert) throw new Error(`${commandId}: nothing created`);
  return insert;
}
