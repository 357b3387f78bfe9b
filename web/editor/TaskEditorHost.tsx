// The task editor's host: picks the skeleton, the gone state or the editor for
// the panel's task, and wires the editor to the app's commands and moves.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useApp, useI18n } from '../app/AppRoot';
import { openTaskWindow, windowsAvailable } from '../app/windows/window-openers';
import { useReadModelState, useUiState } from '../ui/shell/app-hooks';
import { SidePanel } from '../ui/kit/SidePanel';
import { toggleTaskDone, ensureTaskCommands } from '../views/tasks/view-actions';
import { openerOf, taskNavActions } from '../views/task-panel/task-nav';
import type { Crumb } from '../views/models/read-queries';
import { usePanelOfflineTimeout } from '../views/unlock/task-gone-state';
import { TaskGonePanel } from '../views/unlock/TaskGonePanel';
import { useEditorKeys } from './editor-keys';
import { EditorSections } from './editor-sections';
import { EditorSkeleton, PanelCloseHeader } from './editor-states';
import { editorTaskOf, goneKindOf, type EditorTask } from './editor-task';
import { registerFlushes, type WindowFlush } from './flush-hooks';
import { usePanelWidth } from './panel-width';
import { createSaveWriter, taskWritable } from './save-writer';
import { TaskEditorPanel } from './TaskEditorPanel';
import type { EditorSave } from './use-autosave';

export type TaskWindowBridge = {
  /** `saveShown`: the save message took the header's previous and next, so the menu offers them. */
  readonly onMenu: (anchor: HTMLElement, saveShown: boolean) => void;
  readonly onCrumb: (crumb: Crumb) => void;
  readonly registerFlush: WindowFlush;
};

export type TaskEditorHostProps = {
  readonly narrow: boolean;
  readonly closePanel?: () => void;
  /** Given only by a task window. */
  readonly window?: TaskWindowBridge;
};

type HostApp = ReturnType<typeof useApp>;

/** The task's row in the view, outside any side panel: where focus returns. */
function rowOf(taskId: string): HTMLElement | null {
  const rows = document.querySelectorAll<HTMLElement>('[data-task-id], [data-task]');
  return [...rows].find((el) => (el.dataset.taskId === taskId || el.dataset.task === taskId) && !el.closest('aside')) ?? null;
}

function useSave(app: HostApp, taskId: string, bridge: TaskWindowBridge | undefined, readOnlyNow: () => void): EditorSave {
  return useMemo(() => {
    const showing = () => {
      const panel = app.ui.get().panel;
      return bridge !== undefined || (panel !== null && 'taskId' in panel && panel.taskId === taskId);
    };
    return {
      clock: { setTimeout: (run, ms) => setTimeout(run, ms), clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>) },
      write: createSaveWriter(app, taskId, showing, readOnlyNow),
      offline: () => app.ui.get().sync === 'offline',
      // A change the user may no longer make is not kept for a later start either.
      flushOn: (hooks) => registerFlushes(app, taskId, { ...hooks, unsaved: () => (taskWritable(app, taskId) ? hooks.unsaved() : {}) }, bridge?.registerFlush),
    };
  }, [app, taskId, bridge, readOnlyNow]);
}

function Editor({ task, props, close }: { readonly task: EditorTask; readonly props: TaskEditorHostProps; readonly close: () => void }) {
  const app = useApp();
  const bridge = props.window;
  const [refused, setRefused] = useState(false);
  const readOnlyNow = useMemo(() => () => setRefused(true), []);
  const save = useSave(app, task.id, bridge, readOnlyNow);
  const width = usePanelWidth(app);
  const { tt } = useI18n();
  const nav = useMemo(() => taskNavActions(app, tt), [app, tt]);
  const opener = openerOf(app);
  const offer = !bridge && windowsAvailable(opener);
  const moveTo = () => app.ui.patch({ overlay: { type: 'move', arg: task.id } });
  return (
    <TaskEditorPanel
      key={task.id}
      task={task}
      readOnlyNow={refused}
      narrow={props.narrow}
      {...(bridge ? { windowFrame: true } : { width: width.width, onResize: width.onResize, onResizeCommit: width.onResizeCommit })}
      focusOnOpen={bridge ? 'title' : 'panel'}
      returnFocus={() => rowOf(task.id)}
      save={save}
      onClose={close}
      onPrev={() => nav.prev(task.id)}
      onNext={() => nav.next(task.id)}
      onToggleDone={() => { if (!task.readonly) void toggleTaskDone(app, task.id); }}
      offerOpenWindow={offer}
      onOpenWindow={() => void openTaskWindow(opener, task.id)}
      onMenu={(anchor, saveShown) => (bridge ? bridge.onMenu(anchor, saveShown) : nav.openMenu(task.id, saveShown))}
      onBack={(id) => app.router.openTask(id)}
      onCrumb={(crumb) => (bridge && crumb.kind !== 'parent' ? bridge.onCrumb(crumb) : nav.crumb(crumb))}
      onCrumbMenu={() => nav.openCrumbs(task.id)}
      onDuplicate={() => void nav.duplicate(task.id)}
      onMoveTo={moveTo}
    >
      <EditorSections taskId={task.id} resolved />
    </TaskEditorPanel>
  );
}

const noop = () => {};

/** The close-only frame of the loading and gone states; Escape closes it like the editor. */
function StateFrame({ narrow, close, gone, taskId, state }: {
  readonly narrow: boolean; readonly close: () => void; readonly gone: ReturnType<typeof goneKindOf>; readonly taskId: string; readonly state: string | undefined;
}) {
  const app = useApp();
  const none = useRef<HTMLElement>(null);
  const title = useRef<HTMLTextAreaElement>(null);
  useEditorKeys(app, none, title, { readonly: true, close, prev: noop, next: noop, duplicate: noop, moveTo: noop });
  return (
    <SidePanel label="task.details" cls="editor" narrow={narrow} onClose={close}>
      <PanelCloseHeader onClose={close} />
      {gone
        ? <div className="panel-body"><TaskGonePanel taskId={taskId} state={state ?? null} /></div>
        : <EditorSkeleton />}
    </SidePanel>
  );
}

export function TaskEditorHost(props: TaskEditorHostProps) {
  const app = useApp();
  const panel = useUiState(app).panel;
  const { loaded, model } = useReadModelState(app);
  useEffect(() => ensureTaskCommands(app), [app]);
  const target = panel !== null && 'taskId' in panel ? panel : null;
  usePanelOfflineTimeout(app, target?.taskId ?? null, target?.state);
  if (panel === null || !('taskId' in panel)) return null;
  const close = props.closePanel ?? (() => app.router.closePanel());
  const task = loaded && panel.state !== 'loading' ? editorTaskOf(model, panel.taskId) : null;
  if (task) return <Editor key={task.id} task={task} props={props} close={close} />;
  return <StateFrame key={panel.taskId} narrow={props.narrow} close={close} gone={goneKindOf(panel, loaded, model)} taskId={panel.taskId} state={panel.state} />;
}
