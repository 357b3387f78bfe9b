// The open task's header row: back to the parent, where the task sits, the
// save status, previous and next, a task window, the task's menu and, in the
// side panel, close (a task window's own bar closes the window).
import type { MouseEvent, ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Badge } from '../../ui/kit/badges';
import { IconButton } from '../../ui/kit/IconButton';

export type BackToParent = { readonly id: string; readonly title: string; readonly onClick: () => void };

export type EditorHeaderProps = {
  /** Where the editor is shown: the main window's side panel or a task window. */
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
  /** False leaves the open-window button out. */
  readonly offerOpenWindow?: boolean;
  /** Called with the more button, the menu's anchor. */
  readonly onMenu?: (anchor: HTMLElement) => void;
  readonly onClose?: () => void;
};

function BackButton({ back }: { readonly back: BackToParent }) {
  const { tt } = useI18n();
  return (
    <IconButton icon="nav.back" size="sm" cls="editor-head__back" label={tt('editor.backToParent', { title: back.title })}
      act="openTask" arg={back.id} onClick={back.onClick} />
  );
}

function PrevNext({ onPrev, onNext }: Pick<EditorHeaderProps, 'onPrev' | 'onNext'>) {
  const { tt } = useI18n();
  return (
    <>
      <IconButton icon="act.moveUp" size="sm" label={tt('editor.prevTask')} kbd="Alt+ArrowUp" act="prevTask" onClick={onPrev} />
      <IconButton icon="act.moveDown" size="sm" label={tt('editor.nextTask')} kbd="Alt+ArrowDown" act="nextTask" onClick={onNext} />
    </>
  );
}

export function EditorHeader(p: EditorHeaderProps) {
  const { tt } = useI18n();
  const panel = p.host === 'panel';
  const openWindow = panel && p.offerOpenWindow !== false && p.onOpenWindow !== undefined;
  return (
    <div className="editor-head" data-host={p.host} data-head-task={p.taskId}>
      {panel && p.backToParent ? <BackButton back={p.backToParent} /> : null}
      <div className="editor-head__where">{p.breadcrumb}</div>
      <div className="editor-head__tools">
        {p.saveStatus}
        {p.readonly ? <Badge icon="sec.lock">{tt('share.readOnly')}</Badge> : null}
        {p.showPrevNext ? <PrevNext onPrev={p.onPrev} onNext={p.onNext} /> : null}
        {openWindow ? <IconButton icon="act.openWindow" size="sm" label={tt('editor.openWindow')} act="openTaskWindow" arg={p.taskId} onClick={p.onOpenWindow} /> : null}
        {p.readonly ? null : (
          <IconButton id="anchor-editor-more" icon="act.more" size="sm" popup="menu" label={tt('task.actionsNamed', { title: p.taskTitle })}
            act="editorMenu" arg={p.taskId} onClick={(e: MouseEvent<HTMLElement>) => p.onMenu?.(e.currentTarget)} />
        )}
        {panel && p.onClose ? <IconButton icon="act.close" size="sm" label={tt('common.close')} kbd="Escape" act="closePanel" onClick={p.onClose} /> : null}
      </div>
    </div>
  );
}
