// The sticky list window: one list's open tasks as an outline beside other
// applications; add, tick, reorder and nest them, and set the list's colour.
import { useState, type KeyboardEvent } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { openTaskInPanelOrWindow, requestNavigation } from '../../app/window-openers';
import { Button } from '../../ui/kit/Button';
import { EmptyState } from '../../ui/kit/structure';
import { openerOf } from '../../views/task-panel/task-nav';
import { StickyUnlockDialog } from '../../views/unlock/SmallUnlockDialog';
import { TaskTree } from '../../views/tasks/TaskTree';
import { closeThisWindow } from '../frame/frame-actions';
import { useWindowFrame } from '../frame/use-window-frame';
import { useWindowBootContext } from '../frame/window-boot-context';
import { WindowAnchor, WindowBar } from '../frame/WindowChrome';
import { ColourButton, ColourMenu, StickyFoot, tintStyle, useStickyTitle } from './sticky-parts';
import { StickyQuickAdd } from './StickyQuickAdd';
import { useStickyNote } from './use-sticky-note';

const listPath = (listId: string) => `/workspace/lists/${encodeURIComponent(listId)}`;

export function StickyNote({ instance }: { readonly instance: string | null }) {
  const listId = instance ?? '';
  const app = useApp();
  const { tt } = useI18n();
  const ctx = useWindowBootContext();
  const note = useStickyNote(app, listId);
  const [active, setActive] = useState<string | null>(null);
  const [colourOpen, setColourOpen] = useState(false);
  const [colourFailed, setColourFailed] = useState(false);
  const [unlocking, setUnlocking] = useState(false);
  const openInNivora = () => requestNavigation(openerOf(app), listPath(listId));
  const { chrome } = useWindowFrame({ role: 'sticky', instance, onAction: openInNivora });
  const { known, header, tree, readOnly } = note;
  useStickyTitle(known.title);

  const openTask = (id: string) => void openTaskInPanelOrWindow(openerOf(app), id, 'window').catch((e: unknown) => {
    console.error('[sticky] the task window could not be opened', e);
    requestNavigation(openerOf(app), `/tasks/${encodeURIComponent(id)}`);
  });
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const id = (e.target as HTMLElement).closest<HTMLElement>('[data-task-id]')?.dataset.taskId;
    if (id === undefined || readOnly) return;
    const go = (run: () => unknown) => {
      e.preventDefault();
      e.stopPropagation();
      void run();
    };
    if (e.altKey && (e.key === 'ArrowUp' || e.key === 'ArrowDown')) go(() => note.move(id, e.key === 'ArrowUp' ? 'up' : 'down'));
    else if (e.ctrlKey && (e.key === ']' || e.key === '[')) go(() => note.nest(id, e.key === ']' ? 'in' : 'out'));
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
    if (tree === null) return <p className="t-caption" role="status">{tt('common.loading')}</p>;
    const rows = [...tree.open];
    return (
      <>
        {readOnly ? null : <StickyQuickAdd placeholder={tt('win.stickyAdd')} add={note.add} primaryRef={ctx?.primaryRef} />}
        {rows.length === 0 ? <p className="win-note-empty t-caption">{tt('win.stickyEmpty')}</p> : (
          <div onKeyDownCapture={onKeyDown}>
            <TaskTree rows={rows} label={known.title} activeId={active ?? tree.firstOpenId} onActive={setActive}
              rowState={() => ({ density: 'compact', noDrag: true })}
              on={{
                onOpen: openTask, onToggleDone: (id) => void note.toggleDone(id), onToggleExpanded: note.toggleCollapsed,
                onMenu: openTask, onRename: () => {}, onCancelRename: () => {},
              }} />
          </div>
        )}
      </>
    );
  };

  const showFoot = tree !== null && header.kind === 'list';
  const pop = colourOpen ? <ColourMenu current={known.slot} failed={colourFailed} onPick={(slot) => void pickColour(slot)}
    onClose={() => { setColourOpen(false); setColourFailed(false); }} /> : null;
  return (
    <WindowAnchor pop={pop}>
      <div className="win sticky" data-sticky-role="sticky" ref={ctx?.frameRef} style={{ height: '100%', ...tintStyle(known.slot) }}>
        <WindowBar {...chrome} title={known.title} tip={known.title} locked={header.kind === 'locked'}
          extra={known.role === 'viewer' ? undefined : <ColourButton open={colourOpen} onToggle={() => setColourOpen((o) => !o)} />} />
        {ctx?.banner}
        <div className="win-body col col--12 card--pad-sm" aria-busy={!note.loaded}>{body()}</div>
        {showFoot ? <StickyFoot open={tree.open.filter((r) => r.task.status !== 'done').length} onOpenInNivora={openInNivora} /> : null}
        {unlocking ? <StickyUnlockDialog onClose={() => setUnlocking(false)} /> : null}
        {ctx?.toasts}
      </div>
    </WindowAnchor>
  );
}
