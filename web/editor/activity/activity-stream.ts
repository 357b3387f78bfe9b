// Where comments still being posted stand in the activity stream.
import type { ChangeItem, CommentItem } from '../../views/models/task-activity';
import type { ActivityFilter } from './activity-memory';

export type PendingComment = { readonly kind: 'pending'; readonly key: string; readonly body: string; readonly at: string };

export type StreamEntry = ChangeItem | CommentItem | PendingComment;

/**
 * "All" shows them after the newest change when the stream opens with one,
 * else on top; "comments" on top; "changes" not at all.
 */
export function streamWithPending(
  stream: readonly (ChangeItem | CommentItem)[], pending: readonly PendingComment[], filter: ActivityFilter,
): StreamEntry[] {
  if (filter === 'changes' || pending.length === 0) return [...stream];
  const cut = filter === 'all' && stream[0]?.kind === 'change' ? 1 : 0;
  return [...stream.slice(0, cut), ...pending, ...stream.slice(cut)];
}
