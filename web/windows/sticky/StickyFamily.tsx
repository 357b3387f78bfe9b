// The sticky task, next-task and smart-list windows: one task with its
// sub-tasks, the task to do next, or one smart list, pinned to the screen.
import { useEffect, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import { openTaskInPanelOrWindow, requestNavigation } from '../../app/windows/window-openers';
import { readWindowState } from '../../app/windows/window-state';
import { Button } from '../../ui/kit/Button';
import { openerOf } from '../../views/task-panel/task-nav';
import { StickyUnlockDialog } from '../../views/unlock/SmallUnlockDialog';
import { TaskTree } from '../../views/tasks/TaskTree';
import { openStickyFamily } from '../../app/windows/sticky-window';
import { stickyTaskLabel } from '../../views/sticky/sticky-order';
import { stickyOpenCount } from '../../views/sticky/sticky-rows';
import { closeThisWindow } from '../frame/frame-actions';
import { useWindowFrame } from '../frame/use-window-frame';
import { useWindowBootContext } from '../frame/window-boot-context';
import { WindowAnchor, WindowBar } from '../frame/WindowChrome';
import { FAMILY_ROW_ANCHOR, FamilyRowMenu, type FamilyRowAct, type FamilyRowMenuState } from './FamilyRowMenu';
import { ColourButton, ColourMenu, StickyFoot, StickyLockedNote, tintStyle, useStickyTitle } from './sticky-parts';
import { StickyQuickAdd } from './StickyQuickAdd';
import { useStickyFamily, type FamilyRole } from './use-sticky-family';

const asRole = (role: string): FamilyRole => (role === 'stickyTask' || role === 'stickySmart' ? role : 'stickyNext');

async function runGuarded(app: AppContainer, setBusy: (b: boolean) => void, id: string, args: unknown): Promise<boolean> {
  setBusy(true);
  try {
    const outcome = await app.commands.run(id, args);
    if (!outcome.ok) app.feedback.error({ key: 'admin.err.generic' });
    return outcome.ok;
  } catch {
    app.feedback.error({ key: 'admin.err.generic' });
    return false;
  } finally {
    setBusy(false);
  }
}

export function StickyFamily({ role: rawRole, instance }: { readonly role: string; readonly instance: string | null }) {
  const role = asRole(rawRole);
  const app = useApp();
  const { tt, fmt } = useI18n();
  const ctx = useWindowBootContext();
  const fam = useStickyFamily(app, role, instance);
  const [busy, setBusy] = useState(false);
  const [kept, setKept] = useState(false);
  const [colourOpen, setColourOpen] = useState(false);
  const [unlocking, setUnlocking] = useState(false);
  const unlock = () => setUnlocking(true);
  const [active, setActive] = useState<string | null>(null);
  const [menu, setMenu] = useState<FamilyRowMenuState | null>(null);
  const task = fam.shown;
  const title = fam.locked ? tt('win.sticky.locked') : role === 'stickyNext' ? tt('win.sticky.next')
    : role === 'stickySmart' ? (fam.smart?.name ?? tt('ws.smartLists')) : (task?.title ?? tt('win.sticky.task'));
  useStickyTitle(fam.locked ? '' : title);
  const openInNivora = () => requestNavigation(openerOf(app), role === 'stickySmart' ? `/workspace/smart/${encodeURIComponent(instance ?? '')}`
    : task === null ? '/workspace' : `/tasks/${encodeURIComponent(task.id)}`);
  const { chrome } = useWindowFrame({ role, instance, onAction: openInNivora });
  const done = task?.status === 'done';
  useEffect(() => {
    const stored = readWindowState(app.platform.storage, role, instance ?? 'main').keepOnTop ?? false;
    app.platform.windows?.setAlwaysOnTop(stored).catch(() => app.feedback.error({ key: 'admin.err.generic' }));
  }, [app, role, instance]);
  useEffect(() => {
    // A task window lives as long as its task.
    if (fam.gone) void closeThisWindow(openerOf(app));
  }, [app, fam.gone]);
  const toggle = (id: string) => {
    const row = app.readModel.store.getState().model.access.rows.get(id);
    if (!row || row.access === 'viewer') return;
    void runGuarded(app, setBusy, 'sub.setStatus', { taskId: id, status: row.task.status === 'done' ? 'todo' : 'done' });
  };
  const startTimerOn = (taskId: string) => void timerService(app).run(timerCommandIds.start, { taskId })
    .then((o) => { if (!o.ok) app.feedback.error({ key: 'admin.err.generic' }); }, () => app.feedback.error({ key: 'admin.err.generic' }));
  const startTimer = () => task && startTimerOn(task.id);
  const rowAct = (act: FamilyRowAct, id: string) => {
    if (act === 'complete') toggle(id);
    else if (act === 'timer') startTimerOn(id);
    else void openStickyFamily(app, 'stickyTask', id);
  };
  const add = (text: string) => (role === 'stickySmart'
    ? app.commands.run('sticky.add', { listId: fam.targetList, text, literal: [] })
    : app.commands.run('sub.add', { parentId: task?.id, text, literal: [] }));

  const card = () => {
    if (task === null && role === 'stickyNext' && fam.hiding) return <StickyLockedNote text={tt('lock.excluded')} onUnlock={unlock} />;
    if (task === null) return role === 'stickyNext' ? <p className="t-body" role="status">{tt('win.sticky.empty')}</p> : null;
    const label = role === 'stickyNext' ? stickyTaskLabel(task, fam.now) : null;
    const imp = task.importance === 'low' ? 'imp.1' : task.importance === 'medium' ? 'imp.2' : task.importance === 'high' ? 'imp.3' : null;
    const caption = [task.dueDate ? fmt.date(task.dueDate, 'medium') : null, imp ? tt(imp) : null].filter(Boolean).join(' · ');
    return (
      <div className="sticky-card">
        <h2 className="t-heading"><bdi>{task.title}</bdi></h2>
        {caption ? <p className="t-caption">{caption}</p> : null}
        {label ? <p className="t-caption">{tt(label.key, label.days === undefined ? undefined : { days: label.days })}</p> : null}
        {task.notes ? <p className="t-caption clamp-2">{task.notes}</p> : null}
        {done && role === 'stickyTask' && !kept ? (
          <div className="row gap-8" role="status">
            <span>{tt('win.sticky.done')}</span>
            <Button size="sm" label={tt('common.close')} onClick={() => void closeThisWindow(openerOf(app))} />
            <Button size="sm" variant="tertiary" label={tt('win.sticky.keep')} onClick={() => setKept(true)} />
          </div>
        ) : (
          <div className="row gap-8">
            <Button size="sm" label={tt('timer.start')} disabled={fam.readOnly || busy} onClick={startTimer} />
            <Button size="sm" variant="primary" label={tt('win.sticky.complete')} disabled={fam.readOnly || busy || done} onClick={() => toggle(task.id)} />
            {role === 'stickyNext' ? <Button size="sm" variant="tertiary" act="skip" label={tt('win.sticky.skip')} disabled={busy} onClick={fam.skip} /> : null}
          </div>
        )}
      </div>
    );
  };

  const body = () => {
    if (fam.locked) return <StickyLockedNote text={tt('win.sticky.locked')} onUnlock={unlock} />;
    if (fam.gone) return <p role="status">{tt('win.listRemoved')}</p>;
    if (role === 'stickySmart' && fam.smartFailed) return <p role="alert">{tt('admin.err.generic')}</p>;
    if (role === 'stickySmart' && fam.smart === null) return <p role="status">{tt('win.listRemoved')}</p>;
    const canAdd = !fam.readOnly && !done && (role === 'stickyTask' || (role === 'stickySmart' && fam.targetList !== null));
    return (
      <>
        {role === 'stickySmart' && fam.hiding ? <StickyLockedNote text={tt('lock.excluded')} onUnlock={unlock} /> : null}
        {role === 'stickyNext' && fam.skippedToday.length > 0 ? <p className="t-caption">{tt('win.sticky.skipped')}</p> : null}
        {role !== 'stickySmart' ? card() : null}
        {role === 'stickyNext' ? null : canAdd
          ? <StickyQuickAdd placeholder={tt(role === 'stickyTask' ? 'win.sticky.addSubtask' : 'win.stickyAdd')} add={add} primaryRef={ctx?.primaryRef} disabled={busy} />
          : role === 'stickySmart' && fam.targetList === null ? <p className="t-caption">{tt('win.sticky.noTarget')}</p> : null}
        {role !== 'stickyNext' && fam.rows.length > 0 ? (
          <TaskTree rows={fam.rows} label={title} activeId={active ?? fam.rows[0]?.task.id ?? null} onActive={setActive}
            anchorId={FAMILY_ROW_ANCHOR} rowState={(row) => ({ density: 'compact', noDrag: true, menuOpen: menu?.id === row.task.id })}
            on={{
              onOpen: (id) => void openTaskInPanelOrWindow(openerOf(app), id, 'window').catch(() => app.feedback.error({ key: 'admin.err.generic' })),
              onToggleDone: toggle, onToggleExpanded: fam.toggleCollapsed, onMenu: (id, point) => setMenu({ id, point }),
              onRename: () => {}, onCancelRename: () => {},
            }} />
        ) : null}
      </>
    );
  };

  // The task and next-task windows count the task they show; a smart window shows none.
  const open = stickyOpenCount(fam.rows, role === 'stickySmart' ? null : task);
  const menuRow = menu === null ? undefined : fam.rows.find((r) => r.task.id === menu.id);
  const pop = colourOpen ? <ColourMenu current={fam.colour} onPick={(slot) => { fam.pickColour(slot); setColourOpen(false); }} onClose={() => setColourOpen(false)} />
    : menu !== null && menuRow !== undefined ? (
      <FamilyRowMenu menu={menu} title={menuRow.task.title} readonly={menuRow.task.readonly} onAct={rowAct} onClose={() => setMenu(null)} />
    ) : null;
  return (
    <WindowAnchor pop={pop}>
      <div className="win sticky" data-sticky-role={role} ref={ctx?.frameRef} style={{ height: '100%', ...tintStyle(fam.colour) }}>
        <WindowBar {...chrome} title={title} tip={title} locked={fam.locked}
          {...(fam.locked || fam.gone ? { tools: [] } : {})}
          extra={<ColourButton open={colourOpen} onToggle={() => setColourOpen((o) => !o)} />} />
        {ctx?.banner}
        <div className="win-body col col--12 card--pad-sm" aria-busy={busy}>{body()}</div>
        {fam.locked || fam.gone ? null : <StickyFoot open={open} hiding={fam.hiding} onOpenInNivora={openInNivora} />}
        {unlocking ? <StickyUnlockDialog onClose={() => setUnlocking(false)} /> : null}
        {ctx?.toasts}
      </div>
    </WindowAnchor>
  );
}
