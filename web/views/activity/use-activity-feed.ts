// Reads the activity records page by page and again whenever the data
// changes; a generation counter drops answers older than the newest request,
// and records that arrive while the feed is scrolled down are held back.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { AppContainer } from '../../app/app';
import { K } from '../../core/k';
import type { ActivityEvent } from '../../core/records/records';

type ActivityReader = { listRecent(filter: Record<string, never>, page: { limit: number }): Promise<readonly ActivityEvent[]> };

/** The window's activity repository, where its store has one. */
function readerOf(app: Pick<AppContainer, 'repos'>): ActivityReader | null {
  const repos = app.repos as unknown as { readonly activity?: ActivityReader } | null;
  return repos?.activity ?? null;
}

export type FeedStatus = 'pending' | 'ready' | 'error';
export type PagingStatus = 'idle' | 'loading' | 'error';

export type FeedLoad = {
  readonly status: FeedStatus;
  readonly paging: PagingStatus;
  readonly records: readonly ActivityEvent[];
  readonly more: boolean;
  readonly held: number;
};

export function useActivityFeed(app: AppContainer, scrolledAway: () => boolean) {
  const [pages, setPages] = useState(1);
  const [load, setLoad] = useState<FeedLoad>({ status: 'pending', paging: 'idle', records: [], more: false, held: 0 });
  const generation = useRef(0);
  const held = useRef<ReadonlySet<string>>(new Set());
  const known = useRef<ReadonlySet<string> | null>(null);

  const read = useCallback(async (count: number, paging: boolean) => {
    const reader = readerOf(app);
    const mine = ++generation.current;
    if (paging) setLoad((l) => ({ ...l, paging: 'loading' }));
    try {
      const rows = reader === null ? [] : await reader.listRecent({}, { limit: count * K.activityPageSize + 1 });
      if (mine !== generation.current) return;
      const records = rows.slice(0, count * K.activityPageSize);
      const before = known.current;
      if (before !== null && scrolledAway()) {
        const fresh = records.filter((r) => !before.has(r.id) && !held.current.has(r.id)).map((r) => r.id);
        held.current = new Set([...held.current, ...fresh]);
      }
      known.current = new Set(records.map((r) => r.id).filter((id) => !held.current.has(id)));
      setLoad({ status: 'ready', paging: 'idle', records, more: rows.length > records.length, held: held.current.size });
    } catch (error) {
      if (mine !== generation.current) return;
      console.warn('[D-057] the activity log could not be read', error);
      setLoad((l) => (paging ? { ...l, paging: 'error' } : { ...l, status: 'error' }));
    }
  }, [app, scrolledAway]);

  useEffect(() => {
    void read(pages, pages > 1);
  }, [read, pages]);

  // Every change to the data reads the current pages again.
  useEffect(() => {
    let version = app.data.store.getState().version;
    return app.data.store.subscribe(() => {
      const next = app.data.store.getState().version;
      if (next === version) return;
      version = next;
      void read(pages, false);
    });
  }, [app, read, pages]);

  const loadMore = useCallback(() => setPages((n) => n + 1), []);

  const release = useCallback(() => {
    if (held.current.size === 0) return;
    held.current = new Set();
    known.current = null;
    setLoad((l) => ({ ...l, held: 0 }));
  }, []);

  return {
    load,
    hidden: held.current,
    loadMore,
    retry: () => void read(pages, load.status !== 'error'),
    release,
  };
}
