// The open task's children as compact flat rows: arrows move, Enter opens
// the child in the panel, F2 renames, the row menu and shortcuts act on it,
// and a drag reorders among siblings.
import { useRef, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import type { Dispatcher } from '../../commands/keyboard/dispatcher';
import { useAnnouncer } from '../../ui/interaction/announcer';
import type { MenuItem } from '../../ui/kit/menu-model';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import type { ListTreeRow } from '../list/list-tree';
import { useListDrag } from '../list/use-list-drag';
import { useRowKeys } from '../list/use-row-keys';
import { focusTaskRow, TaskTree } from '../tasks/TaskTree';
import type { SubtaskActions } from './subtask-actions';
import { subtaskMenuItems } from './subtask-model';
import { taskNavActions } from './task-nav';

export const SUBTASK_MENU_ANCHOR = 'anchor-subtask-rowmenu';

export type SubtaskListProps = {
  readonly rows: readonly ListTreeRow[];
  readonly actions: SubtaskActions;
  readonly readonly: boolean;
  readonly keys: Dispatcher | null;
  readonly focusId: string | null;
  readonly onOpen: (id: string) => void;
};

type Menu = { readonly id: string; readonly point: { readonly x: number; readonly y: number } | null };

const later = (run: () => void) => requestAnimationFrame(() => requestAnimationFrame(run));

export function SubtaskList(p: SubtaskListProps) {
  const app = useApp();
  const { tt, U } = useI18n();
  const announcer = useAnnouncer();
  const root = useRef<HTMLDivElement>(null);
  const [activeId, setActiveId] = useState<string | null>(p.focusId ?? p.rows[0]?.task.id ?? null);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const [menu, setMenu] = useState<Menu | null>(null);
  const nav = taskNavActions(app, tt);
  const rowOf = (id: string) => p.rows.find((r) => r.task.id === id);
  const writable = (id: string) => !p.readonly && rowOf(id)?.task.readonly === false;
  const drag = useListDrag({
    rows: p.rows, listId: null, nest: false, disabled: p.readonly,
    actions: { drop: (d) => (d.target !== null && (d.position === 'before' || d.position === 'after') ? p.actions.drop(d.source, d.target, d.position) : Promise.resolve(null)) },
  });
  const remove = (id: string) => {
    const at = p.rows.findIndex((r) => r.task.id === id);
    const next = p.rows[at + 1]?.task.id ?? p.rows[at - 1]?.task.id ?? null;
    void p.actions.delete(id).then((o) => { if (o.ok && next !== null) later(() => focusTaskRow(next)); });
  };
  const reorder = async (id: string, direction: 'up' | 'down') => {
    const outcome = await p.actions.reorder(id, direction);
    if (outcome?.ok) {
      announcer.announce(tt('sub.movedTo'));
      later(() => focusTaskRow(id));
    }
  };
  const nest = (id: string, out: boolean) => {
    if (!out && p.rows[0]?.task.id === id) return;
    void p.actions.nest(id, out);
  };
  const timer = (id: string) => {
    const row = rowOf(id);
    if (!row || !writable(id)) return;
    void timerService(app).run(row.task.timer ? timerCommandIds.stop : timerCommandIds.start, { taskId: id, surface: 'row' })
      .then((o) => { if (o && !o.ok && o.toastId === null) app.feedback.error({ key: 'admin.err.generic' }); });
  };
  const guard = (run: (id: string) => void) => (id: string) => { if (writable(id)) run(id); };
  useRowKeys(p.keys, root, {
    done: guard((id) => void p.actions.toggleDone(id)),
    rename: guard(setRenamingId),
    moveTo: () => app.feedback.toast({ key: 'task.inheritsLists' }),
    reorder: (id, direction) => { if (writable(id)) void reorder(id, direction); },
    nest: (id, out) => { if (writable(id)) nest(id, out); },
    duplicate: guard((id) => void nav.duplicate(id)),
    delete: guard(remove),
    timer,
  });
  const onMenuAct = (act: string, id: string) => {
    switch (act) {
      case 'openTask': return p.onOpen(id);
      case 'rename': return setRenamingId(id);
      case 'toggleDone': return void p.actions.toggleDone(id);
      case 'startTimer': case 'stopTimer': return timer(id);
      case 'moveUp': return void reorder(id, 'up');
      case 'moveDown': return void reorder(id, 'down');
      case 'indent': return nest(id, false);
      case 'outdent': return nest(id, true);
      case 'deleteTask': return remove(id);
      default: return void nav.run(act, id);
    }
  };
  const menuRow = menu ? rowOf(menu.id) : undefined;
  return (
    <div ref={root} className="sub-list">
      <TaskTree rows={p.rows} label={tt('sub.title')} flat activeId={activeId} onActive={setActiveId} anchorId={SUBTASK_MENU_ANCHOR}
        rowState={(row) => ({ density: 'compact', renaming: row.task.id === renamingId, menuOpen: menu?.id === row.task.id, noDrag: p.readonly, ...drag.rowState(row.task.id) })}
        drag={(row) => drag.rowDrag(row)}
        on={{
          onOpen: p.onOpen,
          onToggleDone: guard((id) => void p.actions.toggleDone(id)),
          onToggleExpanded: () => {},
          onMenu: (id, point) => setMenu({ id, point }),
          onRename: (id, title) => {
            setRenamingId(null);
            const saved = p.actions.rename(id, title);
            later(() => focusTaskRow(id));
            return saved;
          },
          onCancelRename: (id) => {
            setRenamingId(null);
            later(() => focusTaskRow(id));
          },
          onStopTimer: timer,
        }} />
      {menu && menuRow ? (
        <MoreMenu<MenuItem> anchor={SUBTASK_MENU_ANCHOR} anchorPoint={menu.point} items={subtaskMenuItems(menuRow, p.rows, app.platform.capabilities.windows)}
          labelText={tt('task.actionsNamed', { title: U(menuRow.task.title) })}
          onSelect={(item) => {
            setMenu(null);
            if (item.act) onMenuAct(item.act, menuRow.task.id);
          }}
          onClose={() => setMenu(null)} />
      ) : null}
    </div>
  );
}
