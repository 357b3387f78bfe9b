// The compact window's task level: the task's check, title and meta line, its
// due, priority and effort card, its sub-tasks, and the timer and window buttons.
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { PriorityBadge, UserText } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { metaFactsOf } from '../../ui/kit/meta-line';
import { TaskCheck } from '../../ui/kit/TaskCheck';
import { TaskMetaLine } from '../../ui/kit/TaskMetaLine';
import type { ListTreeRow } from '../../views/list/list-tree';
import type { CompactRowActions } from './compact-rows';

export type CompactTaskProps = {
  readonly row: ListTreeRow;
  readonly parentTitle: string | null;
  readonly rows: CompactRowActions;
  /** The sub-task tree, drawn by the window with its row wiring. */
  readonly children: ReactNode;
  readonly childCount: number;
};

export function CompactTask({ row, parentTitle, rows, children, childCount }: CompactTaskProps) {
  const { tt, fmt } = useI18n();
  const task = row.task;
  const meta = parentTitle === null ? {} : { parent: { title: parentTitle, context: 'other' as const } };
  return (
    <div className="compact-task">
      <div className="compact-task__head">
        <TaskCheck
          task={{ id: task.id, title: task.title, status: task.status === 'wip' ? 'in_progress' : task.status, autoComplete: task.autoComplete }}
          progress={task.progress} disabled={task.readonly} onToggleDone={rows.toggleDone} onCompleteParent={rows.toggleDone} />
        <h2 className="compact-task__title"><UserText>{task.title}</UserText></h2>
      </div>
      {/* The full line: tags, effort and comments too, which compact rows leave out. */}
      <TaskMetaLine facts={metaFactsOf(task, meta)} showLists />
      <dl className="compact-card">
        <dt>{tt('task.due')}</dt>
        <dd>{task.due === null ? tt('common.none') : fmt.date(task.due.date, 'medium')}</dd>
        <dt>{tt('prio.label')}</dt>
        <dd><PriorityBadge q={task.quadrant} label /></dd>
        <dt>{tt('task.effort')}</dt>
        <dd>{tt('pts', { n: task.effort })}</dd>
      </dl>
      {childCount > 0 ? (
        <section id="cw-sub" aria-label={tt('sub.title')}>
          <h3 className="compact-task__sub">{tt('sub.title')} <span>{childCount}</span></h3>
          {children}
        </section>
      ) : null}
      <div className="row gap-8">
        <Button label={tt(task.timer === null ? 'timer.start' : 'timer.stop')} icon={task.timer === null ? 'timer.start' : 'timer.stop'}
          disabled={task.readonly} onClick={() => rows.timer(task.id)} />
        <Button label={tt('editor.openWindow')} icon="act.openWindow" onClick={() => rows.openWindow(task.id)} />
      </div>
    </div>
  );
}
