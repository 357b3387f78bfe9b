// The completion check of a task: a checkbox, or a progress fill for a
// parent that completes itself when its sub-tasks are done.
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';

export type TaskCheckTask = {
  readonly id: string;
  readonly title: string;
  readonly status: 'todo' | 'in_progress' | 'done';
  readonly autoComplete?: boolean;
};

export type TaskCheckProps = {
  readonly task: TaskCheckTask;
  readonly progress?: { readonly done: number; readonly total: number } | null;
  readonly size?: 'sm';
  readonly disabled?: boolean;
  readonly manual?: boolean;
  readonly selectMode?: boolean;
  readonly tabIndex?: number;
  readonly onToggleDone?: (id: string) => void;
  readonly onCompleteParent?: (id: string) => void;
};

export type TaskCheckForm =
  | { readonly form: 'auto'; readonly percent: number; readonly open: number }
  | { readonly form: 'plain'; readonly state: 'ready' | TaskCheckTask['status'] };

/** Which form the check takes for a task and its sub-task progress. */
export function taskCheckForm(task: TaskCheckTask, progress: TaskCheckProps['progress'], manual: boolean): TaskCheckForm {
  const done = task.status === 'done';
  if (progress && progress.total > 0 && task.autoComplete !== false && !manual && !done) {
    return { form: 'auto', percent: Math.round((progress.done / progress.total) * 100), open: progress.total - progress.done };
  }
  const ready = Boolean(progress && !done && progress.total > 0 && progress.done >= progress.total);
  return { form: 'plain', state: ready ? 'ready' : task.status };
}

export function TaskCheck(p: TaskCheckProps) {
  const { tt, U } = useI18n();
  const form = taskCheckForm(p.task, p.progress, Boolean(p.manual));
  const title = U(p.task.title);
  const off = Boolean(p.disabled || p.selectMode);
  const common = {
    type: 'button' as const,
    className: classNames('task-check', p.size === 'sm' && 'task-check--sm'),
    role: 'checkbox',
    disabled: off || undefined,
    'aria-hidden': p.selectMode ? ('true' as const) : undefined,
    tabIndex: p.tabIndex,
  };
  if (form.form === 'auto') {
    return (
      <button
        {...common}
        data-state="auto"
        style={protoStyle('ui.a23e82e5', [form.percent])}
        aria-checked="false"
        aria-label={tt('task.markDoneWithSub', { title, n: form.open })}
        aria-description={tt('task.autoProgress', { done: p.progress?.done ?? 0, total: p.progress?.total ?? 0 })}
        data-tip={tt('task.autoTip')}
        data-act="completeParent"
        data-arg={p.task.id}
        onClick={() => p.onCompleteParent?.(p.task.id)}
      >
        <Icon name="act.check" />
      </button>
    );
  }
  const done = p.task.status === 'done';
  const ready = form.state === 'ready';
  return (
    <button
      {...common}
      data-state={form.state}
      aria-checked={done ? 'true' : 'false'}
      aria-label={tt(done ? 'task.reopenNamed' : 'task.markDoneNamed', { title })}
      aria-description={ready ? tt('task.allSubDone') : undefined}
      data-tip={ready ? tt('task.allSubDone') : undefined}
      data-act="toggleDone"
      data-arg={p.task.id}
      onClick={() => p.onToggleDone?.(p.task.id)}
    >
      <Icon name="act.check" />
    </button>
  );
}
