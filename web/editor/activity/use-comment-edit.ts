// The one comment edit of an activity section: started from the comment menu
// or restored from the switch drafts, saved with a retry, ended with focus
// back on the comment's actions button.
import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import { K } from '../../core/k';
import { isTextAcceptable } from '../../core/text-limits';
import type { Comment } from '../../core/records/records';
import { activityMemoryOf } from './activity-memory';
import { commentEditDrafts, saveComment } from './comment-runs';
import type { CommentEdit } from './CommentItem';

export function useCommentEdit(app: AppContainer, taskId: string, rows: readonly Comment[], focusActions: (commentId: string) => void) {
  const [edit, setEdit] = useState<CommentEdit | null>(() => {
    const kept = commentEditDrafts.restore(app, taskId);
    return kept ? { id: kept.commentId, draft: kept.draft, failed: false } : null;
  });
  const start = useCallback((commentId: string) => {
    const row = rows.find((c) => c.id === commentId);
    if (!row) return;
    commentEditDrafts.clear(app, taskId);
    setEdit({ id: commentId, draft: row.body, failed: false });
  }, [app, taskId, rows]);

  // The comment menu asks through the window's memory; only this task's section answers.
  const { editRequest } = activityMemoryOf(app);
  const request = useSyncExternalStore(editRequest.subscribe, editRequest.getState);
  useEffect(() => {
    if (request?.taskId !== taskId) return;
    editRequest.setState(null, true);
    start(request.commentId);
  }, [request, taskId, start, editRequest]);

  const end = (commentId: string) => {
    commentEditDrafts.clear(app, taskId);
    setEdit(null);
    focusActions(commentId);
  };
  const change = (text: string) => {
    if (!edit) return;
    const row = rows.find((c) => c.id === edit.id);
    if (!row || isTextAcceptable(text.trim(), row.body, K.commentBodyMaxChars)) commentEditDrafts.clear(app, taskId);
    else commentEditDrafts.keep(app, taskId, edit.id, text);
    setEdit({ ...edit, draft: text });
  };
  const save = () => {
    const row = edit ? rows.find((c) => c.id === edit.id) : undefined;
    if (!edit || !row) return;
    void saveComment(app, row, edit.draft).then((ok) => {
      if (ok) end(row.id);
      else setEdit((e) => (e && e.id === row.id ? { ...e, failed: true } : e));
    });
  };
  const cancel = () => { if (edit) end(edit.id); };
  return { edit, handlers: { change, save, cancel } };
}
