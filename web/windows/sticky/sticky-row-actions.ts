// What the sticky list window's rows ask for, through the sticky commands:
// moves that say where the row went, drops, and the list opened in the main window.
import type { AppContainer } from '../../app/app';
import { stickyCommandIds } from '../../commands/families/sticky';
import type { RunOutcome } from '../../commands/run-types';
import { rowActions, type RowActions, type RowDropRequest } from '../../views/list/row-actions';

export type MovedKey = 'a11y.movedUp' | 'a11y.movedDown';

export type StickyRowOptions = {
  readonly listId: string;
  readonly canWrite: () => boolean;
  readonly copyTitle: (title: string) => string;
  readonly toggleDone: (id: string) => Promise<void>;
  readonly announce: (key: MovedKey) => void;
  readonly openList: () => void;
  /** The shown rows' ids, top to bottom, as they stand when asked. */
  readonly order: () => readonly string[];
};

/** A keyboard drop says "up" when its target stood above the dragged row's former place. */
export function keyboardDropKey(order: readonly string[], drop: Pick<RowDropRequest, 'source' | 'target'>): MovedKey {
  const from = order.indexOf(drop.source);
  const at = drop.target === null ? -1 : order.indexOf(drop.target);
  return at >= 0 && at < from ? 'a11y.movedUp' : 'a11y.movedDown';
}

export function stickyRowActions(app: AppContainer, o: StickyRowOptions): RowActions {
  const base = rowActions(app, { listId: o.listId, manual: true, canWrite: o.canWrite, copyTitle: o.copyTitle });
  const run = (id: string, args: unknown): Promise<RunOutcome> => app.commands.run(id, args);
  const titleOf = (id: string) => app.data.snapshot().tasks.find((t) => t.id === id)?.title ?? '';
  return {
    ...base,
    toggleDone: o.toggleDone,
    duplicate: (id) => run('task.duplicate', { taskId: id, title: o.copyTitle(titleOf(id)) }),
    async reorder(id, direction) {
      const outcome = await run(stickyCommandIds.reorder, { taskId: id, listId: o.listId, direction });
      if (outcome.ok) o.announce(direction === 'up' ? 'a11y.movedUp' : 'a11y.movedDown');
      return outcome;
    },
    nest: (id, out) => run(out ? stickyCommandIds.outdent : stickyCommandIds.indent, { taskId: id, listId: o.listId }),
    async drop(drop) {
      if (drop.position === 'on' || !o.canWrite()) return null;
      const order = o.order();
      const top = drop.position === 'topLevel' || drop.target === null;
      const outcome = await run(stickyCommandIds.drop, { taskId: drop.source, listId: o.listId, targetId: top ? null : drop.target, zone: top ? 'root' : drop.position });
      if (outcome.ok && drop.driver === 'keyboard') o.announce(keyboardDropKey(order, drop));
      return outcome;
    },
    moveTo: () => o.openList(),
  };
}
