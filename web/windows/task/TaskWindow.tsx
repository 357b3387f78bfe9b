// A task in its own window: the editor in window mode, or the state that says
// why the task cannot be shown. The window closes only after the editor's
// edits went out, and a delete hands its undo to the main window when that
// window is shown.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { closeWindowChords, matchCloseChord } from '../../editor/bind-editor-keys';
import { TaskEditorHost, type TaskWindowBridge } from '../../editor/TaskEditorHost';
import { requestNavigation, windowsAvailable } from '../../app/windows/window-openers';
import { IconButton } from '../../ui/kit/IconButton';
import { openerOf, taskNavActions } from '../../views/task-panel/task-nav';
import { ensureTaskCommands, runViewCommand } from '../../views/tasks/view-actions';
import { TASK_WINDOW_MARKS, useFirstPaintMark } from '../frame/first-paint-mark';
import { useWindowBootContext } from '../frame/window-boot-context';
import { useWindowFrame } from '../frame/use-window-frame';
import { WindowBar } from '../frame/WindowChrome';
import { createCloseFlow, failedCountOf } from './close-flow';
import { dressReadonlyEditor } from './readonly-dress';
import { deleteFromWindow, isMainWindowVisible } from './task-delete';
import { isTaskWindowSender, restoreTask } from './task-results';
import { TaskStateView } from './TaskStateView';
import { TaskWindowMenu } from './TaskWindowMenu';
import { TaskWindowOverlays } from './TaskWindowOverlays';
import { useTaskWindow } from './use-task-window';

type App = ReturnType<typeof useApp>;

const warn = (message: string, error: unknown) => console.warn(message, error);

function useCloseFlow(app: App, title: string | null) {
  const titleRef = useRef(title);
  titleRef.current = title;
  const flow = useMemo(() => createCloseFlow({
    close: windowsAvailable(openerOf(app)) ? () => app.platform.windows.close() : null,
    title: () => titleRef.current,
    error: (input) => app.feedback.error(input),
  }), [app]);
  useEffect(() => app.platform.lifecycle.onCloseRefused(() => flow.refused()), [app, flow]);
  // Ctrl+W closes through the flush; it goes no further than this listener.
  useEffect(() => {
    const chords = closeWindowChords(app.keyboard);
    const onKey = (event: KeyboardEvent) => {
      if (matchCloseChord(event, chords) !== 'close') return;
      event.preventDefault();
      event.stopImmediatePropagation();
      void flow.request();
    };
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, [app, flow]);
  return flow;
}

function useKeepOnTopAtMount(app: App, pinned: boolean) {
  const atMount = useRef(pinned);
  useEffect(() => {
    if (!atMount.current) return;
    app.platform.windows.setAlwaysOnTop(true).catch((error: unknown) => {
      warn('[task window] Keep on top could not be applied', error);
      app.feedback.error({ key: 'admin.err.generic' });
    });
  }, [app]);
}

/** After a delete with the main window hidden, the window closes once the undo time passed unused. */
function useDeletePending(kind: string, close: () => void) {
  const [pending, setPending] = useState(false);
  useEffect(() => {
    if (!pending) return;
    if (kind !== 'deleted') return void setPending(false);
    const timer = setTimeout(close, K.toastUndoMs);
    return () => clearTimeout(timer);
  }, [pending, kind, close]);
  return () => setPending(true);
}

export function TaskWindow({ instance }: { readonly role?: string; readonly instance: string | null }) {
  const app = useApp();
  const { tt } = useI18n();
  const boot = useWindowBootContext();
  const view = useTaskWindow(app, instance);
  const { chrome } = useWindowFrame({ role: 'task', instance });
  const flow = useCloseFlow(app, view.title);
  const requestClose = useMemo(() => () => void flow.request(), [flow]);
  const keepDeleted = useDeletePending(view.kind, requestClose);
  // Open while set; true when the save message took previous and next from the header.
  const [menu, setMenu] = useState<{ readonly prevNext: boolean } | null>(null);
  const frame = useRef<HTMLDivElement | null>(null);
  useKeepOnTopAtMount(app, chrome.pinned);
  useFirstPaintMark(TASK_WINDOW_MARKS, view.kind === 'editor');
  useEffect(() => ensureTaskCommands(app), [app]);
  const readonly = view.state?.kind === 'editor' && view.state.readonly;
  useLayoutEffect(() => {
    if (readonly && frame.current) dressReadonlyEditor(frame.current);
  });

  const taskId = view.taskId;
  const showInMain = () => {
    if (taskId !== null) requestNavigation(openerOf(app), `/tasks/${encodeURIComponent(taskId)}`);
  };
  const showInMainFromBar = () => {
    try {
      showInMain();
    } catch (error) {
      console.error('[task window] the main window could not be reached', error);
      app.feedback.error({ key: 'admin.err.generic' });
    }
  };
  const bridge: TaskWindowBridge = useMemo(() => ({
    onMenu: (_anchor, saveShown) => setMenu((open) => (open ? null : { prevNext: saveShown })),
    onCrumb: () => showInMainFromBar(),
    registerFlush: (flush, snapshot, retry) => flow.register({ flush, failed: () => failedCountOf(snapshot()), retry }),
  }), [flow, taskId]);

  const remove = async (id: string) => {
    const outcome = await deleteFromWindow({
      run: async (task) => (await runViewCommand(app, 'task.delete', { taskIds: [task] })).ok,
      committed: () => app.readModel.committed({ entities: ['task', 'task_list'] }),
      mainVisible: () => isMainWindowVisible(app.platform.lifecycle),
      mainAccepts: (task) => isTaskWindowSender(task, app.platform.label),
      handOver: (task) => app.platform.bus.emit('win:task-result', { kind: 'deleted', taskId: task }),
      requestClose: () => flow.request(),
      error: () => app.feedback.error({ key: 'admin.err.generic' }),
    }, id);
    if (outcome === 'kept') keepDeleted();
  };
  const onMenuAct = (act: string) => {
    if (taskId === null) return;
    setMenu(null);
    if (act === 'deleteTask') return void remove(taskId);
    void taskNavActions(app, tt).run(act, taskId);
  };

  const title = view.title;
  const subtask = taskId !== null && (app.data.snapshot().tasks.find((t) => t.id === taskId)?.parentId ?? null) !== null;
  return (
    <>
      <div className="win task-win" ref={(el) => { frame.current = el; boot?.frameRef(el); }}>
        <WindowBar
          {...chrome}
          title={title ? title : tt('app.name')}
          {...(title ? { tip: title } : {})}
          extra={view.kind === 'editor'
            ? <IconButton icon="act.external" size="sm" label={tt('win.showInMain')} act="window-showInMain" onClick={showInMainFromBar} />
            : null}
          onClose={requestClose}
        />
        {boot?.banner}
        {view.kind === 'editor'
          ? <TaskEditorHost narrow={false} window={bridge} />
          : (
            <TaskStateView kind={view.kind} title={view.state && 'canUndo' in view.state ? view.state.title : null}
              canUndo={view.state !== null && 'canUndo' in view.state && view.state.canUndo}
              actions={{
                showInMain, close: requestClose,
                undo: () => taskId !== null && void restoreTask(app, taskId),
                unlock: () => app.ui.patch({ overlay: { type: 'unlock' } }),
              }} />
          )}
        {menu && view.kind === 'editor' && taskId !== null
          ? <TaskWindowMenu taskId={taskId} title={title ?? ''} subtask={subtask} prevNext={menu.prevNext} onSelect={onMenuAct} onClose={() => setMenu(null)} />
          : null}
        {boot?.toasts}
      </div>
      <TaskWindowOverlays taskId={taskId} />
    </>
  );
}
