// One comment of the activity stream, or its edit form while it is edited.
import type { KeyboardEvent, ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { personName } from '../../app/data/person-name';
import { K } from '../../core/k';
import { Avatar } from '../../ui/kit/Avatar';
import { AutosizeTextArea } from '../../ui/kit/AutosizeTextArea';
import { Button } from '../../ui/kit/Button';
import { classNames } from '../../ui/kit/class-names';
import { IconButton } from '../../ui/kit/IconButton';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import type { CommentItem as CommentRow } from '../../views/models/task-activity';
import { LimitNote } from '../details/LimitNote';
import { limitView } from '../details/limit-view';
import type { PendingComment } from './activity-stream';

export type CommentEdit = { readonly id: string; readonly draft: string; readonly failed: boolean };

export type EditHandlers = {
  readonly change: (text: string) => void;
  readonly save: () => void;
  readonly cancel: () => void;
};

/** Ids of the edit's limit note: the comment id with only safe characters. */
export const editLimitId = (commentId: string) => `comment-limit-${commentId.replace(/[^A-Za-z0-9_-]/g, '')}`;

function CommentHead({ name, at, edited, actions }: { readonly name: string; readonly at: string; readonly edited: boolean; readonly actions: ReactNode }) {
  const i18n = useI18n();
  const when = new Date(at);
  return (
    <div className="comment__head">
      <span className="comment__name"><bdi dir="auto">{name}</bdi></span>
      <time className="t-caption t-secondary" dateTime={at} title={`${i18n.fmt.date(when, 'long')} ${i18n.fmt.time(when)}`}>
        {i18n.fmt.relTime(when)}
      </time>
      {edited ? <span className="t-caption t-secondary">{` · ${i18n.tt('comment.edited')}`}</span> : null}
      {actions}
    </div>
  );
}

function EditForm({ item, edit, on }: { readonly item: CommentRow; readonly edit: CommentEdit; readonly on: EditHandlers }) {
  const i18n = useI18n();
  const id = editLimitId(item.id);
  const trimmed = edit.draft.trim();
  const view = limitView(id, trimmed, item.body, K.commentBodyMaxChars);
  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
      e.preventDefault();
      if (view.savable) on.save();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      e.currentTarget.blur();
    }
  };
  return (
    <div className="comment__edit col col--8">
      <AutosizeTextArea rows={2} value={edit.draft} aria={i18n.tt('comment.editField')} error={!view.savable} describedBy={view.describedBy}
        onValueChange={on.change} onKeyDown={onKeyDown} />
      <LimitNote id={id} length={trimmed.length} max={K.commentBodyMaxChars} view={view} overKey="comment.editTooLong" legacyKey="comment.overLimit" />
      {edit.failed ? (
        <div className="row row--8">
          <InlineMessage tone="error">{i18n.tt('errors.commentSave')}</InlineMessage>
          <Button size="sm" variant="tertiary" icon="act.retry" label={i18n.tt('common.retry')} onClick={on.save} />
        </div>
      ) : null}
      <div className="row row--8 comment__edit-actions">
        <Button size="sm" variant="primary" label={i18n.tt('common.save')} ariaDisabled={!view.savable} onClick={() => { if (view.savable) on.save(); }} />
        <Button size="sm" variant="tertiary" label={i18n.tt('common.cancel')} onClick={on.cancel} />
      </div>
    </div>
  );
}

export type CommentItemProps = {
  readonly item: CommentRow;
  readonly editable: boolean;
  readonly edit: CommentEdit | null;
  readonly menuOpen: boolean;
  readonly on: EditHandlers;
  readonly openMenu: (index: number) => void;
};

export function CommentItem({ item, editable, edit, menuOpen, on, openMenu }: CommentItemProps) {
  const i18n = useI18n();
  const name = personName(null, i18n.lang, item.authorId, item.authorName ?? '').name || i18n.tt('act.you');
  const editing = edit !== null && edit.id === item.id;
  const actions = item.own && editable && !editing ? (
    <IconButton icon="act.more" size="xs" label={i18n.tt('comment.actions')} popup="menu" expanded={menuOpen} act="commentMenu"
      arg={String(item.index)} id={menuOpen ? 'anchor-comment' : undefined} onClick={() => openMenu(item.index)} />
  ) : null;
  return (
    <li className={classNames('comment', editing && 'is-editing')} data-comment-id={item.id}>
      <Avatar person={null} size="sm" />
      <div className="comment__main">
        <CommentHead name={name} at={item.at} edited={item.edited} actions={actions} />
        {editing ? <EditForm item={item} edit={edit} on={on} /> : <div className="comment__body" dir="auto">{item.body}</div>}
      </div>
    </li>
  );
}

export function PendingItem({ item }: { readonly item: PendingComment }) {
  const i18n = useI18n();
  return (
    <li className="comment is-sending" aria-busy="true">
      <Avatar person={null} size="sm" />
      <div className="comment__main">
        <CommentHead name={i18n.tt('act.you')} at={item.at} edited={false}
          actions={<IconButton icon="act.more" size="xs" label={i18n.tt('comment.actions')} act="commentMenu" arg="new" disabled />} />
        <div className="comment__body" dir="auto">{item.body}</div>
      </div>
    </li>
  );
}
