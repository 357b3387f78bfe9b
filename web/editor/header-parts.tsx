// The editor header's row and save status come from the views' task panel;
// until they land there, these plain stand-ins take the same props.
import type { ReactNode } from 'react';
import { useI18n } from '../app/AppRoot';
import { Button } from '../ui/kit/Button';
import { IconButton } from '../ui/kit/IconButton';

export type BackToParent = { readonly id: string; readonly title: string; readonly onClick: () => void };

export type EditorHeaderProps = {
  readonly host: 'panel' | 'window';
  readonly taskId: string;
  readonly taskTitle: string;
  readonly backToParent?: BackToParent | null;
  readonly breadcrumb?: ReactNode;
  readonly saveStatus?: ReactNode;
  readonly showPrevNext?: boolean;
  readonly readonly?: boolean;
  readonly onPrev?: () => void;
  readonly onNext?: () => void;
  readonly onOpenWindow?: () => void;
  readonly offerOpenWindow?: boolean;
  readonly onMenu?: (anchor: HTMLElement) => void;
  readonly onClose?: () => void;
};

export function EditorHeader(p: EditorHeaderProps) {
  const { tt } = useI18n();
  return (
    <div className="editor-head">
      {p.breadcrumb}
      {p.saveStatus}
      {p.showPrevNext ? (
        <>
          <IconButton icon="act.moveUp" size="sm" label={tt('editor.prevTask')} act="prevTask" onClick={p.onPrev} />
          <IconButton icon="act.moveDown" size="sm" label={tt('editor.nextTask')} act="nextTask" onClick={p.onNext} />
        </>
      ) : null}
      {p.readonly ? null : (
        <IconButton icon="act.more" size="sm" id="anchor-editor-more" label={tt('task.actionsNamed', { title: p.taskTitle })}
          popup="menu" onClick={(e) => p.onMenu?.(e.currentTarget)} />
      )}
      <IconButton icon="act.close" size="sm" label={tt('common.close')} act="closePanel" onClick={p.onClose} />
    </div>
  );
}

export function SaveStatus({ state, onRetry }: { readonly state: string; readonly platform: 'desktop' | 'web'; readonly onRetry?: () => void }) {
  const { tt } = useI18n();
  if (state === 'saving') return <span className="save-status" role="status">{tt('common.saving')}</span>;
  if (state === 'failed') {
    return (
      <span className="save-status is-error" role="alert">
        {tt('save.failed')}<Button variant="link" label={tt('common.retry')} act="retrySave" onClick={onRetry} />
      </span>
    );
  }
  if (state === 'offline') return <span className="save-status" role="status">{tt('save.offline')}</span>;
  return <span className="save-status" role="status">{tt('common.saved')}</span>;
}
