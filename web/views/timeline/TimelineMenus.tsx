// The timeline's row menu: the view task menu with its move-dates submenu,
// and, for a task that can be edited, adding and removing dependencies.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import { ensureDependencyCommands } from '../../commands/dependency-store';
import type { MenuEntry, MenuItem } from '../../ui/kit/menu-model';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import { useDirection } from '../../ui/overlay/direction';
import type { TaskLine } from '../models/timeline-model';
import { moveTargets, moveSubmenuLabel, splitMoveKey } from '../tasks/move-targets';
import { viewTaskMenuItems } from '../tasks/task-menu';
import { copyTaskLink, runViewCommand, taskFactsOf, toggleTaskDone } from '../tasks/view-actions';

export type TimelineMenuState = { readonly line: TaskLine; readonly point: { readonly x: number; readonly y: number } | null; readonly level: 'main' | 'move' | 'deps' };

export type TimelineMenusProps = {
  readonly menu: TimelineMenuState | null;
  readonly anchorId: string;
  readonly onClose: () => void;
  readonly moveBy: (line: TaskLine, days: number) => unknown;
};

function mainItems(app: AppContainer, line: TaskLine): MenuEntry[] {
  const { task } = line;
  const extra: MenuItem[] = task.readonly ? [] : [
    { label: 'dep.add', act: 'depAdd', arg: line.id },
    ...(line.dependsOn.length > 0 ? [{ label: 'dep.remove', act: 'depRemove', arg: line.id, sub: true }] : []),
  ];
  return viewTaskMenuItems({
    id: line.id, readonly: task.readonly, windows: app.platform.capabilities.windows, done: task.status === 'done',
    timerRunning: task.timer !== null, topLevel: task.isTopLevel, sorted: false, first: false, last: false,
  }, { moveLabel: moveSubmenuLabel('timeline'), sticky: false, extra });
}

async function removeDependency(app: AppContainer, predecessorId: string, successorId: string) {
  ensureDependencyCommands(app);
  const outcome = await app.commands.run('dependency.unlink', { predecessorId, successorId });
  if (!outcome.ok) app.feedback.error({ key: 'admin.err.generic' });
}

function runAction(app: AppContainer, act: string, line: TaskLine) {
  const id = line.id;
  switch (act) {
    case 'openTask':
    case 'pickDateFor':
    case 'rename':
      return app.router.openTask(id);
    case 'toggleDone': return void toggleTaskDone(app, id);
    case 'startTimer':
    case 'stopTimer':
      return void timerService(app).run(act === 'stopTimer' ? timerCommandIds.stop : timerCommandIds.start, { taskId: id, surface: 'row' });
    case 'moveDialog': return app.ui.patch({ overlay: { type: 'move', arg: id } });
    case 'copyLink': return void copyTaskLink(app, id);
    case 'deleteTask': return void runViewCommand(app, 'task.delete', { taskIds: [id] });
    case 'duplicate': return void runViewCommand(app, 'task.duplicate', { taskId: id, title: line.task.title });
    case 'saveTemplate': return app.ui.patch({ overlay: { type: 'saveTemplate', arg: id } });
    case 'depAdd': return app.ui.patch({ overlay: { type: 'dependency', arg: id } });
    default: return undefined;
  }
}

export function TimelineMenus(p: TimelineMenusProps) {
  const app = useApp();
  const { tt, U, fmt } = useI18n();
  const dir = useDirection();
  const [level, setLevel] = useState<'main' | 'move' | 'deps'>('main');
  if (p.menu === null) return null;
  const { line } = p.menu;
  const shown = level === 'main' ? p.menu.level : level;
  const facts = taskFactsOf(app, line.id);
  const close = () => {
    setLevel('main');
    p.onClose();
  };
  const items: MenuEntry[] = shown === 'move' && facts !== null
    ? moveTargets('timeline', facts, { today: line.item.start, weekFirst: fmt.weekStart(), dir })
    : shown === 'deps'
      ? line.dependsOn.map((d) => ({ label: d.title, user: true, act: 'depRemoveOne', arg: d.id }))
      : mainItems(app, line);
  return (
    <MoreMenu<MenuItem>
      anchor={p.anchorId}
      anchorPoint={p.menu.point}
      items={items}
      labelText={tt('task.actionsNamed', { title: U(line.task.title) })}
      onSubmenu={(item) => setLevel(item.act === 'depRemove' ? 'deps' : 'move')}
      onSelect={(item) => {
        if (item.act === 'moveSubmenu' || item.act === 'depRemove') return setLevel(item.act === 'depRemove' ? 'deps' : 'move');
        close();
        if (item.act === 'depRemoveOne' && item.arg) return void removeDependency(app, item.arg, line.id);
        const split = item.arg ? splitMoveKey(item.arg) : null;
        if (shown === 'move' && split !== null && /^-?\d+$/.test(split.target)) return void p.moveBy(line, Number(split.target));
        if (item.act) runAction(app, item.act, line);
        return undefined;
      }}
      onClose={close}
    />
  );
}
