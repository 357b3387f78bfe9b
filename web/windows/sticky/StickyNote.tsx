// The sticky list window: one list's open tasks as an outline beside other
// applications; add, tick, rename, reorder and nest them, and set the list's colour.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import { openTaskWindowOrMain, requestNavigation } from '../../app/windows/window-openers';
import { K } from '../../core/k';
import { useAnnouncer } from '../../ui/interaction/announcer';
import { Button } from '../../ui/kit/Button';
import { useDelayedBusy } from '../../ui/kit/delayed-busy';
import { EmptyState } from '../../ui/kit/structure';
import type { TaskMenuAction } from '../../views/tasks/task-menu';
import { openerOf } from '../../views/task-panel/task-nav';
import { StickyUnlockDialog } from '../../views/unlock/SmallUnlockDialog';
import { TaskListBody } from '../../views/list/TaskListBody';
import { closeThisWindow } from '../frame/frame-actions';
import { useOwnDispatcher } from '../frame/own-dispatcher';
import { useWindowFrame } from '../frame/use-window-frame';
import { useWindowBootContext } from '../frame/window-boot-context';
import { WindowAnchor, WindowBar } from '../frame/WindowChrome';
import { NoteLoadingBody, NoteLoadingFoot } from './NoteLoading';
import { NoteQuickAdd, NoteQuickAddHelp } from './NoteQuickAdd';
import { ListColourMenu } from './ListColourMenu';
import { COLOUR_ANCHOR, ColourButton, StickyFoot, tintStyle, useStickyTitle } from './sticky-parts';
import { stickyRowActions } from './sticky-row-actions';
import { useStickyNote } from './use-sticky-note';

const listPath = (listId: string) => `/workspace/lists/${encodeURIComponent(listId)}`;
const NO_START: readonly TaskMenuAction[] = ['startTimer'];
const focusQuickAdd = () => document.querySelector<HTMLElement>('.win.sticky .quick-add__input')?.focus();

export function StickyNote({ instance }: { readonly instance: string | null }) {
  const listId = instance ?? '';
  const app = useApp();
  const { tt } = useI18n();
  const ctx = useWindowBootContext();
  const note = useStickyNote(app, listId);
  const dispatcher = useOwnDispatcher(app);
  const announcer = useAnnouncer();
  const [colourOpen, setColourOpen] = useState(false);
  const [colourFailed, setColourFailed] = useState(false);
  const [helpOpen, setHelpOpen] = useState(false);
  const [unlocking, setUnlocking] = useState(false);
  const [justAdded, setJustAdded] = useState<string | null>(null);
  const openInNivora = () => requestNavigation(openerOf(app), listPath(listId));
  const { chrome } = useWindowFrame({ role: 'sticky', instance, onAction: openInNivora });
  const { known, header, tree, readOnly } = note;
  useStickyTitle(known.title);
  const loadingShown = useDelayedBusy(!note.loaded);

  const openTask = (id: string) => void openTaskWindowOrMain(openerOf(app), id, 'sticky');
  const rows = tree?.open;
  const actions = stickyRowActions(app, {
    listId,
    canWrite: () => !readOnly,
    copyTitle: (title) => tt('task.copySuffix', { title }),
    toggleDone: note.toggleDone,
    announce: (key) => announcer.announce(tt(key)),
    openList: () => requestNavigation(openerOf(app), listPath(listId)),
    order: () => rows?.map((r) => r.task.id) ?? [],
  });
  const onMenuAction = (act: TaskMenuAction, id: string) => {
    if (act === 'openTaskWindow') openTask(id);
    else if (act === 'copyLink' || act === 'listsPicker' || act === 'saveTemplate') openInNivora();
  };
  const markAdded = (taskId: string) => {
    setJustAdded(taskId);
    note.later(K.justAddedMs, () => setJustAdded((now) => (now === taskId ? null : now)));
  };
  const pickColour = async (slot: string | null) => {
    const outcome = await note.colour(slot);
    if (outcome.ok) return setColourFailed(false);
    if (outcome.toastId !== null) app.feedback.dismiss(outcome.toastId);
    setColourFailed(true);
  };

  const body = () => {
    if (note.loaded && header.kind === 'missing') {
      return <EmptyState variant="filtered" icon="act.delete" title={tt('win.listRemoved')} body={tt('win.listRemovedBody')}
        actions={<Button label={tt('win.closeWindow')} onClick={() => void closeThisWindow(openerOf(app))} />} />;
    }
    if (header.kind === 'locked') {
      return <EmptyState variant="locked" icon="sec.lock" title={tt('lock.listLockedTitle')} body={tt('win.stickyLocked')}
        actions={<Button label={tt('lock.unlock')} icon="sec.unlock" onClick={() => setUnlocking(true)} />} />;
    }
    if (tree === null) return loadingShown ? <NoteLoadingBody /> : null;
    return (
      <>
        {readOnly ? null : (
          <NoteQuickAdd listId={listId} add={note.add} onAdded={markAdded} primaryRef={ctx?.primaryRef} onHelp={() => setHelpOpen(true)} />
        )}
        {tree.open.length === 0 ? <p className="win-note-empty t-caption">{tt('win.stickyEmpty')}</p> : (
          <TaskListBody model={{ ...tree, done: [], doneCount: 0 }} actions={actions} listId={listId} dispatcher={dispatcher}
            justAddedId={justAdded} justAddedClass="is-new" windows={app.platform.capabilities.windows} menuOmit={NO_START} commandsRefuse moveShowsList announcePlace={false}
            onToggleExpanded={note.toggleCollapsed} onOpen={openTask} onAddTask={focusQuickAdd} onMenuAction={onMenuAction}
            onTimer={(id, running) => { if (running) void timerService(app).run(timerCommandIds.stop, { taskId: id }); }} />
        )}
      </>
    );
  };

  const showFoot = tree !== null && header.kind === 'list';
  const pop = helpOpen ? <NoteQuickAddHelp onClose={() => setHelpOpen(false)} />
    : colourOpen ? (
      <ListColourMenu name={known.title} slot={known.slot} failed={colourFailed} onPick={(slot) => void pickColour(slot)}
        onClose={(returnFocus) => {
          setColourOpen(false);
          setColourFailed(false);
          // After the popover has gone and given back whatever focus it took.
          if (returnFocus) requestAnimationFrame(() => document.getElementById(COLOUR_ANCHOR)?.focus());
        }} />
    ) : null;
  return (
    <WindowAnchor pop={pop}>
      <div className="win sticky" data-sticky-role="sticky" ref={ctx?.frameRef} style={{ height: '100%', ...tintStyle(known.slot) }}>
        <WindowBar {...chrome} title={known.title} tip={known.title} locked={header.kind === 'locked'}
          extra={known.role === 'viewer' ? undefined : <ColourButton open={colourOpen} popup="dialog" onToggle={() => setColourOpen((o) => !o)} />} />
        {ctx?.banner}
        <div className="win-body col col--12 card--pad-sm" aria-busy={!note.loaded}>{body()}</div>
        {!note.loaded && loadingShown ? <NoteLoadingFoot /> : null}
        {showFoot ? <StickyFoot open={tree.open.filter((r) => r.task.status !== 'done').length} onOpenInNivora={openInNivora} /> : null}
        {unlocking ? <StickyUnlockDialog onClose={() => setUnlocking(false)} /> : null}
        {ctx?.toasts}
      </div>
    </WindowAnchor>
  );
}
