// What a task window shows instead of its editor: the skeleton while its data
// loads, or why the task cannot be shown, with the ways out of that state.
import { useEffect, useRef, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { Skeleton, SkeletonRows } from '../../ui/kit/Skeleton';
import { EmptyState } from '../../ui/kit/structure';
import { protoStyle } from '../../ui/style/proto-style';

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
      {loading ? <span className="skeleton sk-line" style={protoStyle('windows.cd2b97c4')} /> : null}
      <span className="grow" />
    </div>
  );
}

/** A body whose first button takes the focus when it is shown (the task became unreachable). */
function FocusedOnShow({ className, children }: { readonly className: string; readonly children: ReactNode }) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => box.current?.querySelector<HTMLElement>('button')?.focus(), []);
  return <div ref={box} className={className}>{children}</div>;
}

const PROP_WIDTHS = [70, 45, 60, 38, 80, 52] as const;

/** The window's shape while its data loads: the title, six property rows and three sub-task rows. */
export function TaskWindowSkeleton() {
  const { tt } = useI18n();
  return (
    <div className="win-body editor__body" aria-busy="true">
      <span className="sr-only" role="status">{tt('task.loading')}</span>
      <div className="editor-title" aria-hidden="true">
        <Skeleton shape="check" />
        <span className="skeleton sk-line" style={protoStyle('windows.76eb62e2')} />
      </div>
      <div className="editor-card" aria-hidden="true">
        {PROP_WIDTHS.map((w, i) => (
          <div key={i} className="prop">
            <span className="skeleton sk-line sk-line--sm" style={protoStyle('windows.d3db975b')} />
            <Skeleton w={w} />
          </div>
        ))}
      </div>
      <div className="editor-card" aria-hidden="true"><SkeletonRows count={3} /></div>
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
      return <><StateHeader loading /><TaskWindowSkeleton /></>;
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
          actions={<Button variant="secondary" label={tt('win.closeWindow')} act="closeWindow" onClick={actions.close} attrs={{ 'data-window-primary': '' }} />} />
      );
      return <><StateHeader loading={false} /><FocusedOnShow className="win-body task-gone-host">{body}</FocusedOnShow></>;
  }
  return <><StateHeader loading={false} /><div className="win-body">{body}</div></>;
}
