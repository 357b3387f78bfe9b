// The open task's subtasks: count and progress, the children, the add
// field with its quick-add preview, the parent notice and the policy switch.
import { useEffect, useMemo, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import type { Dispatcher } from '../../commands/keyboard/dispatcher';
import { ProgressBar } from '../../ui/kit/ProgressBar';
import { Switch } from '../../ui/kit/Switch';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { useWindowDispatcher } from '../../ui/shell/window-dispatcher';
import { focusTaskRow } from '../tasks/TaskTree';
import { SubtaskAdd } from './SubtaskAdd';
import { subtaskActions } from './subtask-actions';
import { SubtaskList } from './SubtaskList';
import { subtaskCardOf } from './subtask-model';

export type SubtasksSectionProps = {
  readonly taskId: string;
  /** The editor's keyboard dispatcher; the window's by default. */
  readonly keys?: Dispatcher | null;
  /** The assistant's suggestions, shown under the add field. */
  readonly ai?: ReactNode;
};

// Which child each parent had open, so coming back focuses it again.
const cameFrom = new WeakMap<object, Map<string, string>>();
const cameFromOf = (app: object) => {
  let map = cameFrom.get(app);
  if (!map) cameFrom.set(app, (map = new Map()));
  return map;
};

function useReturnFocus(app: AppContainer, taskId: string, childIds: readonly string[]): string | null {
  const back = cameFromOf(app).get(taskId) ?? null;
  const present = back !== null && childIds.includes(back);
  useEffect(() => {
    if (!present || back === null) return;
    cameFromOf(app).delete(taskId);
    requestAnimationFrame(() => focusTaskRow(back));
  }, [app, taskId, back, present]);
  return present ? back : null;
}

export function SubtasksSection({ taskId, keys, ai }: SubtasksSectionProps) {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const windowKeys = useWindowDispatcher();
  const { model } = useReadModelState(app);
  const card = useMemo(() => subtaskCardOf({ model, now: app.platform.clock.now() }, taskId), [model, app, taskId]);
  const actions = useMemo(() => subtaskActions(app, card?.listId ?? null), [app, card?.listId]);
  const focusId = useReturnFocus(app, taskId, card?.children.map((c) => c.task.id) ?? []);
  if (!card) return null;
  const open = (childId: string) => {
    cameFromOf(app).set(taskId, childId);
    app.router.openTask(childId);
  };
  const { progress } = card;
  return (
    <section id="sec-sub" className="editor-section sub-section" aria-labelledby="sec-sub-h">
      <header className="sub-section__head">
        <h2 id="sec-sub-h" className="editor-section__title">{tt('sub.title')}</h2>
        <span className="t-caption t-secondary">{fmt.num(card.children.length)}</span>
      </header>
      {progress ? (
        <div className="progress-field">
          <span className="t-caption t-secondary">{tt('sub.progress')}</span>
          <ProgressBar v={progress.done / progress.total} tone="success" size="sm" label={tt('sub.progress')} />
          <span className="progress-field__value">{fmt.num(progress.done)}/{fmt.num(progress.total)}</span>
        </div>
      ) : null}
      {card.children.length === 0
        ? <p className="t-caption t-secondary sub-section__empty">{tt('sub.empty')}</p>
        : <SubtaskList key={taskId} rows={card.children} actions={actions} readonly={card.readonly} keys={keys === undefined ? windowKeys : keys} focusId={focusId} onOpen={open} />}
      {card.readonly ? null : <SubtaskAdd parentId={taskId} actions={actions} hadChildren={card.children.length > 0} />}
      {ai}
      {card.children.length > 0 ? (
        <div data-tip={card.readonly ? tt('share.readOnly') : undefined}>
          <Switch label={tt('sub.autoFinish', { pct: fmt.pct(1) })} checked={card.autoComplete} disabled={card.readonly} act="subPolicy" arg={taskId}
            onCheckedChange={(on) => void actions.policy(taskId, on)} />
        </div>
      ) : null}
    </section>
  );
}
