// Running a quick add: the command with its family registered, and what the
// caller hears back: applied at once, added for good, or failed.
import type { AppContainer } from '../../app/app';
import { TASK_COMMANDS } from '../../commands/families/task-family';
import type { CreateInput } from '../../commands/families/create';
import { ensureFamily } from '../../commands/runtime-of';
import type { CommandResult } from '../../commands/definitions';

export type AddCallbacks = {
  readonly applied?: (taskId: string) => void;
  readonly added: (taskId: string, listId: string) => void;
  /** hadToast: the command run already told the user. */
  readonly failed: (hadToast: boolean) => void;
};

const taskIdOf = (result: CommandResult) => String(result.consequences?.taskId ?? '');
const listIdOf = (result: CommandResult) => String(result.consequences?.listId ?? '');

export async function addFromQuickAdd(app: Pick<AppContainer, 'commands'>, input: CreateInput, on: AddCallbacks): Promise<boolean> {
  ensureFamily(app.commands, TASK_COMMANDS);
  try {
    const outcome = await app.commands.run('createTaskFromQuickAdd', input, {
      onApplied: (result) => {
        const id = taskIdOf(result);
        if (id !== '') on.applied?.(id);
      },
    });
    if (!outcome.ok) {
      on.failed(outcome.toastId !== null);
      return false;
    }
    on.added(taskIdOf(outcome.result), listIdOf(outcome.result));
    return true;
  } catch {
    // A thrown run is a failure nobody has reported yet.
    on.failed(false);
    return false;
  }
}

/** The list body's row of a task, if drawn. */
export function rowOf(taskId: string, doc: Document = document): Element | null {
  for (const row of doc.querySelectorAll<HTMLElement>('.ws-list__body .task-row')) if ((row.dataset.task ?? row.dataset.taskId) === taskId) return row;
  return null;
}

/** Whether the row of a task lies at least partly inside the visible part of the list body. */
export function rowIsVisible(taskId: string, doc: Document = document): boolean {
  const body = doc.querySelector('.ws-list__body');
  const row = rowOf(taskId, doc);
  if (body === null || row === null) return false;
  const b = body.getBoundingClientRect();
  if (b.height === 0) return true;
  const r = row.getBoundingClientRect();
  return r.bottom > b.top && r.top < b.bottom;
}
