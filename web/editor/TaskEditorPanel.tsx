// The frame of one open task editor: its autosave model, the closing rule,
// header, title row, jump bar and sections, in the side panel or a task window.
import { createContext, useContext, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useApp, useI18n } from '../app/AppRoot';
import type { Dispatcher } from '../commands/keyboard/dispatcher';
import type { Crumb } from '../views/models/read-queries';
import { SidePanel } from '../ui/kit/SidePanel';
import { useUiState } from '../ui/shell/app-hooks';
import { classNames } from '../ui/kit/class-names';
import { createCloser } from './closing-rule';
import { EditorHeaderBar } from './EditorHeaderBar';
import type { EditorTask } from './editor-task';
import { useEditorKeys } from './editor-keys';
import { JumpBar } from './JumpBar';
import { TitleRow } from './TitleRow';
import { sharedListViewer, ViewerNote } from '../views/task-panel/ViewerNote';
import { ReadOnlyNowNotice } from '../views/unlock/ReadOnlyNowNotice';
import { EditorSaveProvider, useAutosave, useSaveSnapshot, type EditorSave } from './use-autosave';

export type TaskEditorPanelProps = {
  readonly task: EditorTask;
  /** A save was refused because the task's list became view-only while the editor was open. */
  readonly readOnlyNow?: boolean;
  readonly narrow: boolean;
  readonly width?: number | undefined;
  readonly onResize?: (px: number) => void;
  readonly onResizeCommit?: (px: number) => void;
  readonly focusOnOpen: 'title' | 'panel';
  /** Given in a task window: the editor fills the window instead of the side panel. */
  readonly windowFrame?: boolean;
  readonly returnFocus: () => HTMLElement | null;
  readonly save: EditorSave;
  readonly onClose: () => void;
  readonly onPrev: () => void;
  readonly onNext: () => void;
  readonly onToggleDone: () => void;
  readonly offerOpenWindow: boolean;
  readonly onOpenWindow: () => void;
  readonly onMenu: (anchor: HTMLElement, saveShown: boolean) => void;
  readonly onBack: (id: string) => void;
  readonly onCrumb: (crumb: Crumb) => void;
  readonly onCrumbMenu: () => void;
  readonly onDuplicate: () => void;
  readonly onMoveTo: () => void;
  readonly children?: ReactNode;
};

const KeysContext = createContext<Dispatcher | null>(null);
const noFields: readonly string[] = [];

/** The open editor's key dispatcher, for sections that bind their own rows (sub-tasks, time). */
export const useEditorDispatcher = (): Dispatcher | null => useContext(KeysContext);

/** Remembers where focus was at open and gives it back when the editor goes away. */
function useFocusReturn(returnFocus: () => HTMLElement | null) {
  const [back] = useState(() => returnFocus() ?? (document.activeElement instanceof HTMLElement ? document.activeElement : null));
  useEffect(() => () => {
    // Only focus lost with the editor comes back: the next task's panel may have taken it already.
    const active = document.activeElement;
    if (active !== null && active !== document.body) return;
    const target = back?.isConnected ? back : document.getElementById('main');
    target?.focus({ preventScroll: true });
  }, [back]);
}

/** The owner of the task's list, asked about its list crumb. */
const listOwnerOf = (task: EditorTask) =>
  sharedListViewer(null, task.crumbs.find((c) => c.kind === 'list')?.id ?? null, task.readonly, '').ownerName;

/** Whether the task became view-only while it held values not yet saved: those are lost. */
function useLostEdits(readonly: boolean, model: { unsaved: () => Readonly<Record<string, unknown>> }): boolean {
  const [lost, setLost] = useState(false);
  useEffect(() => {
    if (readonly && Object.keys(model.unsaved()).length > 0) setLost(true);
  }, [readonly, model]);
  return lost;
}

export function TaskEditorPanel(p: TaskEditorPanelProps) {
  const app = useApp();
  const { tt } = useI18n();
  const { task } = p;
  const model = useAutosave(p.save);
  // The header follows the indicator only: a typed key re-renders its own field, not the frame.
  const { indicator } = useSaveSnapshot(model, noFields);
  const container = useRef<HTMLDivElement>(null);
  const title = useRef<HTMLTextAreaElement>(null);
  const [closer] = useState(() => createCloser({ app, taskId: task.id, model, clock: p.save.clock, onClose: () => latest.current.onClose() }));
  const latest = useRef(p);
  latest.current = p;
  useEffect(() => () => closer.cancel(), [closer]);
  const sync = useUiState(app).sync;
  useEffect(() => model.syncChanged(), [sync, model]);
  useFocusReturn(p.returnFocus);
  const lostEdits = useLostEdits(task.readonly, model);
  useLayoutEffect(() => {
    if (p.focusOnOpen === 'title' && title.current) {
      const end = title.current.value.length;
      title.current.focus();
      title.current.setSelectionRange(end, end);
    } else if (container.current) {
      if (!container.current.hasAttribute('tabindex')) container.current.tabIndex = -1;
      container.current.focus({ preventScroll: true });
    }
    // Each panel is keyed by its task, so this runs once per task.
  }, []);
  const leave = (go: () => void) => () => {
    void model.flush();
    go();
  };
  const keys = useEditorKeys(app, container, title, {
    readonly: task.readonly,
    ...(p.windowFrame ? {} : { close: closer.request }),
    prev: leave(p.onPrev),
    next: leave(p.onNext),
    duplicate: leave(p.onDuplicate),
    moveTo: p.onMoveTo,
  });
  const header = (
    <EditorHeaderBar host={p.windowFrame ? 'window' : 'panel'} task={task} indicator={indicator} offerOpenWindow={p.offerOpenWindow}
      onRetry={() => void model.retry()} onPrev={leave(p.onPrev)} onNext={leave(p.onNext)} onOpenWindow={leave(p.onOpenWindow)}
      onMenu={p.onMenu} onClose={closer.request} onBack={(id) => leave(() => p.onBack(id))()} onCrumb={(c) => leave(() => p.onCrumb(c))()}
      onCrumbMenu={p.onCrumbMenu} />
  );
  const body = (
    <>
      {task.readonly ? <ViewerNote ownerName={task.ownerName ?? listOwnerOf(task)} /> : null}
      {p.readOnlyNow || lostEdits ? <ReadOnlyNowNotice /> : null}
      <TitleRow task={task} titleRef={title} onToggleDone={p.onToggleDone} />
      <JumpBar />
      {p.children}
    </>
  );
  return (
    <EditorSaveProvider value={model}>
      <KeysContext value={keys}>
        {p.windowFrame ? (
          <div ref={container} className="editor-frame">
            {header}
            <div className={classNames('win-body editor__body', task.readonly && 'is-readonly')} role="main" aria-label={tt('task.details')}>{body}</div>
          </div>
        ) : (
          <SidePanel label="task.details" cls="editor" narrow={p.narrow} width={p.width} onResize={p.onResize} onResizeCommit={p.onResizeCommit}
            onClose={closer.request}>
            <div ref={container} className="editor-frame">
              {header}
              <div className="panel-body editor__body">{body}</div>
            </div>
          </SidePanel>
        )}
      </KeysContext>
    </EditorSaveProvider>
  );
}
