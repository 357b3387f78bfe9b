// The editor's activity section: filter chips, the task's changes and
// comments, and the composer that posts a new comment.
import { useRef, useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { switchDraftsOf } from '../../app/lifecycle/switch-drafts';
import { K } from '../../core/k';
import { CommentComposer } from '../../ui/kit/CommentComposer';
import { ChipGroup, FilterChip } from '../../ui/kit/FilterChip';
import { Skeleton } from '../../ui/kit/Skeleton';
import { EmptyState } from '../../ui/kit/structure';
import { LimitNote } from '../details/LimitNote';
import { limitView } from '../details/limit-view';
import { taskMemoryOf, type ActivityFilter } from './activity-memory';
import { streamWithPending, type PendingComment } from './activity-stream';
import { ChangeLine } from './ChangeLine';
import { postComment } from './comment-runs';
import { CommentItem, PendingItem } from './CommentItem';
import { useCommentEdit } from './use-comment-edit';
import { useTaskActivity, type TaskActivity } from './use-task-activity';

const FILTERS: readonly ActivityFilter[] = ['all', 'comments', 'changes'];

// The switch drafts carry the composer's text across a change of data source.
const SWITCH_SURFACE = 'comment';

function usePosting(a: TaskActivity, taskId: string) {
  const [draft, setOwnDraft] = useState(() => taskMemoryOf(a.app, taskId).draft || (switchDraftsOf(a.app).get(SWITCH_SURFACE, taskId) ?? ''));
  const [pending, setPending] = useState<readonly PendingComment[]>([]);
  const [failed, setFailed] = useState(false);
  const counter = useRef(0);
  const setDraft = (text: string) => {
    taskMemoryOf(a.app, taskId).draft = text;
    switchDraftsOf(a.app).set(SWITCH_SURFACE, taskId, text);
    setOwnDraft(text);
  };
  const post = (text: string) => {
    const body = text.trim();
    if (body === '') return;
    const item: PendingComment = { kind: 'pending', key: `pending-${(counter.current += 1)}`, body, at: a.app.platform.clock.now().toISOString() };
    setPending((p) => [item, ...p]);
    setFailed(false);
    setDraft('');
    a.setFilter('all');
    void postComment(a.app, taskId, text).then((ok) => {
      if (!ok) {
        setDraft(text);
        setFailed(true);
      }
      setPending((p) => p.filter((x) => x.key !== item.key));
    });
  };
  return { draft, setDraft, pending, failed, post };
}

function Composer({ posting }: { readonly posting: ReturnType<typeof usePosting> }) {
  const i18n = useI18n();
  const trimmed = posting.draft.trim();
  const view = limitView('comment-limit-new', trimmed, null, K.commentBodyMaxChars);
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const plainEnter = e.key === 'Enter' && !e.shiftKey && !e.ctrlKey && !e.metaKey && !e.nativeEvent.isComposing;
    if (!plainEnter || !(e.target instanceof HTMLTextAreaElement)) return;
    e.preventDefault();
    if (trimmed !== '' && view.savable) posting.post(posting.draft);
  };
  return (
    <div className="activity-composer col col--4" onKeyDownCapture={onKeyDown}>
      <CommentComposer value={posting.draft} placeholder={i18n.tt('comment.placeholder')} aria={i18n.tt('comment.add')}
        submitLabel={i18n.tt('comment.post')} retryLabel={i18n.tt('common.retry')} blocked={!view.savable} describedBy={view.describedBy}
        error={posting.failed ? i18n.tt('errors.commentAdd') : undefined}
        onValueChange={posting.setDraft} onSubmit={posting.post} onRetry={() => posting.post(posting.draft)} />
      <LimitNote id="comment-limit-new" length={trimmed.length} max={K.commentBodyMaxChars} view={view} overKey="comment.tooLong" legacyKey="comment.overLimit" />
    </div>
  );
}

const focusActionsOf = (list: { readonly current: HTMLElement | null }) => (commentId: string) => {
  // After the next render: the comment's button is drawn again once the form goes.
  requestAnimationFrame(() => {
    const item = [...(list.current?.querySelectorAll<HTMLElement>('[data-comment-id]') ?? [])].find((el) => el.dataset.commentId === commentId);
    item?.querySelector<HTMLElement>('[data-act="commentMenu"]')?.focus();
  });
};

export function ActivitySection({ taskId }: { readonly taskId: string }) {
  const i18n = useI18n();
  const a = useTaskActivity(taskId);
  const posting = usePosting(a, taskId);
  const list = useRef<HTMLUListElement>(null);
  const { edit, handlers } = useCommentEdit(a.app, taskId, a.rows.comments, focusActionsOf(list));
  if (!a.vm?.task) return null;
  const editable = !a.vm.task.readonly;
  const shown = streamWithPending(a.vm.stream, posting.pending, a.filter);
  const menuFor = a.ui.overlay?.type === 'menu' && a.ui.overlay.menu === 'comment' ? a.ui.menuFor : null;
  const openMenu = (index: number) => a.app.ui.patch({ menuFor: `c${index}`, overlay: { type: 'menu', menu: 'comment', anchor: 'anchor-comment', arg: String(index) } });
  const empty = a.filter === 'all' && a.vm.total + posting.pending.length === 0;
  return (
    <section id="sec-activity" className="editor-section activity" aria-labelledby="sec-activity-h" aria-busy={!a.loaded || undefined}>
      <h2 id="sec-activity-h" className="editor-section__title">{i18n.tt('nav.activity')}</h2>
      <ChipGroup label={i18n.tt('nav.activity')} mode="single" value={a.filter} onValueChange={(v) => a.setFilter(v as ActivityFilter)}>
        {FILTERS.map((f) => <FilterChip key={f} label={i18n.tt(`act.filter.${f}`)} act="actFilter" arg={f} disabled={!a.loaded} />)}
      </ChipGroup>
      {!a.loaded ? (
        <div className="activity__loading col col--8" aria-hidden="true"><Skeleton w={72} /><Skeleton w={48} /><Skeleton w={60} /></div>
      ) : shown.length === 0 ? (
        <EmptyState variant="inline" icon="obj.comment"
          title={i18n.tt(empty ? 'act.taskEmpty' : 'comment.emptyTitle')} body={i18n.tt(empty ? 'act.taskEmptyBody' : 'comment.emptyBody')} />
      ) : (
        <ul ref={list} className="activity__list">
          {shown.map((item) => item.kind === 'change' ? <ChangeLine key={item.id} item={item} />
            : item.kind === 'pending' ? <PendingItem key={item.key} item={item} />
              : <CommentItem key={item.id} item={item} editable={editable} edit={edit} menuOpen={menuFor === `c${item.index}`} on={handlers} openMenu={openMenu} />)}
        </ul>
      )}
      {editable ? <Composer posting={posting} /> : null}
    </section>
  );
}
