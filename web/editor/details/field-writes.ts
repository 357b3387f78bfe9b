// The details card's direct writes: status, dates and repeat (a patch),
// lists and tags, each one command; a failure without its own toast gets
// the generic one.
import type { AppContainer } from '../../app/app';
import type { RunOutcome } from '../../commands/run-types';
import { ensureTaskCommands } from '../../views/tasks/view-actions';

export type FieldWriteApp = Pick<AppContainer, 'commands' | 'feedback'>;

export type FieldWrites = {
  readonly status: (status: 'todo' | 'wip' | 'done') => Promise<boolean>;
  readonly patch: (patch: Readonly<Record<string, unknown>>, inverse?: Readonly<Record<string, unknown>> | null) => Promise<boolean>;
  readonly lists: (ids: readonly string[]) => Promise<boolean>;
  readonly tags: (ids: readonly string[], create?: string | null) => Promise<boolean>;
};

const STATUS_WRITTEN = { todo: 'todo', wip: 'in_progress', done: 'done' } as const;

export function fieldWrites(app: FieldWriteApp, taskId: string): FieldWrites {
  const run = async (id: string, args: Record<string, unknown>): Promise<boolean> => {
    let outcome: RunOutcome | null = null;
    try {
      ensureTaskCommands(app);
      outcome = await app.commands.run(id, args);
    } catch {
      outcome = null;
    }
    if (outcome?.ok) return true;
    if (!outcome || outcome.toastId === null) app.feedback.error({ key: 'admin.err.generic' });
    return false;
  };
  return {
    status: (s) => run('field.status', { taskId, status: STATUS_WRITTEN[s] }),
    patch: (patch, inverse) => run('field.patch', { taskId, patch, ...(inverse ? { inverse } : {}) }),
    lists: (ids) => run('field.lists', { taskId, listIds: [...ids] }),
    tags: (ids, create) => run('field.tags', { taskId, tagIds: [...ids], ...(create ? { create } : {}) }),
  };
}
