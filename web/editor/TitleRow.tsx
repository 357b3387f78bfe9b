// The editor's title row: the completion check and the title field, which
// saves as typed and refuses a blank title in place.
import type { KeyboardEvent, Ref } from 'react';
import { useI18n } from '../app/AppRoot';
import { InlineMessage } from '../ui/kit/InlineMessage';
import { TaskCheck } from '../ui/kit/TaskCheck';
import type { EditorTask } from './editor-task';
import { useEditorSave } from './use-autosave';

export type TitleRowProps = {
  readonly task: EditorTask;
  readonly titleRef?: Ref<HTMLTextAreaElement>;
  readonly onToggleDone: () => void;
};

const TITLE = ['title'];
const CHECK_STATUS = { todo: 'todo', wip: 'in_progress', done: 'done' } as const;

export function TitleRow({ task, titleRef, onToggleDone }: TitleRowProps) {
  const { tt } = useI18n();
  const { model, snapshot } = useEditorSave(TITLE);
  const kept = snapshot.kept.title;
  const value = typeof kept === 'string' ? kept : task.title;
  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key !== 'Enter' || e.nativeEvent.isComposing) return;
    e.preventDefault();
    if (!e.shiftKey) e.currentTarget.blur();
  };
  return (
    <div className="editor-title">
      <TaskCheck
        task={{ id: task.id, title: task.title, status: CHECK_STATUS[task.status], autoComplete: task.autoComplete }}
        progress={task.progress}
        disabled={task.readonly}
        onToggleDone={onToggleDone}
        onCompleteParent={onToggleDone}
      />
      <div className="col">
        <textarea
          ref={titleRef}
          className="editor-title__input"
          rows={2}
          dir="auto"
          aria-label={tt('task.title')}
          readOnly={task.readonly}
          value={value}
          aria-invalid={snapshot.titleError ? true : undefined}
          aria-describedby={snapshot.titleError ? 'title-err' : undefined}
          onChange={(e) => model.type('title', e.currentTarget.value)}
          onBlur={() => void model.blur('title')}
          onKeyDown={onKeyDown}
        />
        {snapshot.titleError ? <InlineMessage tone="error" live id="title-err">{tt('task.titleRequired')}</InlineMessage> : null}
      </div>
    </div>
  );
}
