// The side panel's view of a task it cannot show: deleted (with undo), not
// found, not shared any more, locked, or not on this device yet.
import { useEffect } from 'react';
import { useApp } from '../../app/AppRoot';
import { sharedListViewer } from '../task-panel/ViewerNote';
import { ensureTaskCommands, runViewCommand } from '../tasks/view-actions';
import { useTaskGoneState } from './task-gone-state';
import { WindowStateView } from './WindowStateView';

export type TaskGonePanelProps = {
  readonly taskId: string;
  /** The panel's own verdict ("deleted", "loading", "offline" …), which wins over the read model's. */
  readonly state?: string | null;
  /** The view took the place of an open editor: focus goes to its first action. */
  readonly replacedEditor?: boolean;
};

export function TaskGonePanel({ taskId, state, replacedEditor }: TaskGonePanelProps) {
  const app = useApp();
  useEffect(() => ensureTaskCommands(app), [app]);
  const gone = useTaskGoneState(app, taskId, state);
  if (gone === null || gone.kind === 'loading') return null;
  const close = () => app.router.closePanel();
  const undo = async () => {
    const outcome = await runViewCommand(app, 'task.restore', { taskId });
    if (!outcome.ok) return;
    app.feedback.toast({ key: 'toast.undone', tone: 'success' });
    app.ui.patch({ panel: { taskId } });
  };
  return (
    <WindowStateView kind={gone.kind} host="panel" title={gone.title} canUndo={gone.canUndo}
      ownerName={sharedListViewer(app, null, gone.kind === 'noaccess', '').ownerName}
      focus={replacedEditor ? 'primary' : 'title'}
      onUndo={() => void undo()}
      onClose={close}
      onUpcoming={() => {
        app.router.go('upcoming');
        close();
      }}
      onUnlock={() => {
        if ((app.ui.get().overlay as { type?: unknown } | null)?.type !== 'unlock') app.ui.patch({ overlay: { type: 'unlock' } });
      }}
      onRetry={() => app.ui.patch({ panel: { taskId, state: 'loading' } })} />
  );
}
