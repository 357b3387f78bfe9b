// Row facts beyond the read model for a view's rows: each task's comment
// count, kept current as the data changes, and the words of its repeat rule.
import { useMemo, useSyncExternalStore } from 'react';
import { useApp } from '../../app/AppRoot';
import { commentCountsStore, type CommentCountSource, type CommentCounts } from './comment-counts';
import { useRepeatLabels } from './repeat-labels';
import type { CardFacts } from './task-card';

const NONE: ReadonlyMap<string, number> = new Map();
const quiet: CommentCounts = { get: () => NONE, subscribe: () => () => {} };

/** A window without comment storage counts none. */
function countSourceOf(repos: unknown): CommentCountSource | null {
  const comments = (repos as { readonly comments?: Partial<CommentCountSource> } | null)?.comments;
  return typeof comments?.countsByTask === 'function' ? (comments as CommentCountSource) : null;
}

export function useRowFacts(): Pick<CardFacts, 'comments' | 'repeat'> {
  const app = useApp();
  const { repeat } = useRepeatLabels();
  const store = useMemo(() => {
    const source = countSourceOf(app.repos);
    return source === null ? quiet : commentCountsStore({ readModel: app.readModel, comments: source });
  }, [app]);
  const comments = useSyncExternalStore(store.subscribe, store.get);
  return useMemo(() => ({ comments, repeat }), [comments, repeat]);
}
