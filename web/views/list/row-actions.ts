// What a list body's rows ask for, turned into commands: complete, delete,
// duplicate, reorder, nest, drop, move, rename, or a refusal toast.
import type { RunOutcome } from '../../commands/run-types';
import type { DragDriver } from '../../ui/dnd/dnd-core';
import { duplicateWithToast, runViewCommand, toggleTaskDone, type ViewApp } from '../tasks/view-actions';

export type RowDropRequest = {
  readonly source: string;
  /** A row id, or null for the top level. */
  readonly target: string | null;
  readonly position: 'before' | 'after' | 'into' | 'on' | 'topLevel';
  /** How the drag was made; keyboard drops are announced by some windows. */
  readonly driver?: DragDriver;
};

export type RowActionsOptions = {
  /** The list the rows belong to, or null outside a list. */
  readonly listId: string | null;
  /** Rows are in manual order (no sort, search or filter). */
  readonly manual: boolean;
  readonly canWrite: (taskId: string) => boolean;
  /** The title of a duplicate, from the original's. */
  readonly copyTitle: (title: string) => string;
};

export type RowActions = ReturnType<typeof rowActions>;

const done: Promise<RunOutcome | null> = Promise.resolve(null);

export function rowActions(app: ViewApp, o: RowActionsOptions) {
  const outline = (id: string) => o.listId !== null && o.manual && o.canWrite(id);
  const run = (id: string, args: unknown): Promise<RunOutcome> => runViewCommand(app, id, args);
  return {
    toggleDone: (id: string) => (o.canWrite(id) ? toggleTaskDone(app, id) : Promise.resolve()),
    delete: (id: string) => run('task.delete', { taskIds: [id] }),
    duplicate: (id: string) => duplicateWithToast(app, id, o.copyTitle),
    reorder: (id: string, direction: 'up' | 'down') =>
      (outline(id) ? run('sub.reorder', { taskId: id, listId: o.listId, direction }) : done),
    nest: (id: string, out: boolean) =>
      (outline(id) ? run(out ? 'sub.outdent' : 'sub.indent', { taskId: id, listId: o.listId }) : done),
    drop(drop: RowDropRequest) {
      if (drop.position === 'on' || o.listId === null || !o.manual || !o.canWrite(drop.source)) return done;
      const top = drop.position === 'topLevel' || drop.target === null;
      if (!top && drop.target !== null && !o.canWrite(drop.target)) return done;
      const zone = top ? 'root' : drop.position;
      return run('sticky.drop', { taskId: drop.source, listId: o.listId, targetId: top ? null : drop.target, zone });
    },
    moveTo(id: string) {
      if (o.canWrite(id)) app.ui.patch({ overlay: { type: 'move', arg: id } });
    },
    rename: (id: string, title: string) => run('task.edit', { taskId: id, field: 'title', value: title }),
    refuse: (key: string) => void app.feedback.toast({ key }),
  };
}
