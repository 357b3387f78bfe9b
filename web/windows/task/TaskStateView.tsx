// What a task window shows instead of its editor: the skeleton while its data
// loads, or why the task cannot be shown, with the ways out of that state.
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { EditorSkeleton } from '../../editor/editor-states';
import { Button } from '../../ui/kit/Button';
import { Skeleton } from '../../ui/kit/Skeleton';
import { EmptyState } from '../../ui/kit/structure';

export type TaskViewKind = 'loading' | 'notfound' | 'deleted' | 'locked' | 'noaccess' | 'editor';

export type StateActions = {
  readonly showInMain: () => void;
  readonly close: () => void;
  readonly undo: () => void;
  readonly unlock: () => void;
};

function StateHeader({ loading }: { readonly loading: boolean }) {
  return (
    <div className="panel-header">
      {loading ? <Skeleton w={140} /> : null}
      <span className="grow" />
    </div>
  );
}

export function TaskStateView({ kind, title, canUndo, actions }: {
  readonly kind: Exclude<TaskViewKind, 'editor'>;
  readonly title: string | null;
  readonly canUndo: boolean;
  readonly actions: StateActions;
}) {
  const { tt, U } = useI18n();
  const close = (variant: 'secondary' | 'tertiary') => (
    <Button variant={variant} label={tt('win.closeWindow')} act="closeWindow" onClick={actions.close} />
  );
  let body: ReactNode;
  switch (kind) {
    case 'loading':
      return <><StateHeader loading /><div className="win-body editor__body" aria-busy="true"><EditorSkeleton /></div></>;
    case 'notfound':
      body = (
        <EmptyState variant="filtered" icon="fb.notFound" title={tt('task.notFoundTitle')} body={tt('task.notFoundBody')}
          actions={<><Button variant="secondary" label={tt('win.showInMain')} act="showInMain" onClick={actions.showInMain} />{close('tertiary')}</>} />
      );
      break;
    case 'deleted':
      body = (
        <EmptyState icon="act.delete" title={tt('task.deletedTitle')} body={tt('task.deletedBody', { title: U(title ?? '') })}
          actions={<>
            {canUndo ? <Button variant="primary" icon="act.undo" label={tt('common.undo')} act="undo" onClick={actions.undo} attrs={{ 'data-window-primary': '' }} /> : null}
            {close('secondary')}
          </>} />
      );
      break;
    case 'locked':
      body = (
        <EmptyState variant="locked" icon="sec.lock" title={tt('lock.listLockedTitle')} body={tt('lock.listLockedBody')}
          actions={<>
            <Button variant="primary" icon="sec.unlock" label={tt('lock.unlock')} act="unlock" onClick={actions.unlock} attrs={{ 'data-window-primary': '' }} />
            {close('secondary')}
          </>} />
      );
      break;
    case 'noaccess':
      body = (
        <EmptyState variant="locked" icon="acct.noAccess" title={tt('task.noAccessTitle')} body={tt('task.noAccessBody', { owner: '' })}
          actions={close('secondary')} />
      );
      return <><StateHeader loading={false} /><div className="win-body task-gone-host">{body}</div></>;
  }
  return <><StateHeader loading={false} /><div className="win-body">{body}</div></>;
}
