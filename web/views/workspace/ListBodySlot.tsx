// The task tree of a list page. The list body with its rows, keys and drags
// plugs in here; until then the rows show as a plain tree.
import { useApp, useI18n } from '../../app/AppRoot';
import { TASK_COMMANDS } from '../../commands/families/task-family';
import { ensureFamily } from '../../commands/runtime-of';
import { UserText } from '../../ui/kit/badges';
import { TaskCheck } from '../../ui/kit/TaskCheck';
import type { OutlineRow } from '../models/list-queries';

export type ListBodyProps = {
  readonly listId: string;
  readonly rows: readonly OutlineRow[];
  readonly readOnly: boolean;
  readonly reorderable: boolean;
};

export function ListBodySlot(p: ListBodyProps) {
  const app = useApp();
  const { tt } = useI18n();
  const justAdded = app.ui.get().justAdded ?? null;
  const toggle = (id: string, done: boolean) => {
    ensureFamily(app.commands, TASK_COMMANDS);
    void app.commands.run('field.status', { taskId: id, status: done ? 'todo' : 'done' });
  };
  return (
    <div role="tree" aria-label={tt('ws.tasksTree')} className="ws-tree">
      {p.rows.map((r) => (
        <div key={r.row.id} role="treeitem" aria-level={r.depth + 1} aria-expanded={r.hasChildren ? r.expanded : undefined}
          className={`task-row${r.row.status === 'done' ? ' is-done' : ''}${justAdded === r.row.id ? ' is-focus' : ''}`} data-task={r.row.id}
          data-depth={r.depth}>
          <span className="task-row__check">
            <TaskCheck task={r.row} progress={r.progress} disabled={p.readOnly} onToggleDone={() => toggle(r.row.id, r.row.status === 'done')} />
          </span>
          <span className="task-row__main"><span className="task-row__title"><UserText>{r.row.title}</UserText></span></span>
        </div>
      ))}
    </div>
  );
}
