// The activity view: the filter chips, the feed grouped by day with folded
// runs, the new-items button while scrolled down, and the paging footer.
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { FilterChip } from '../../ui/kit/FilterChip';
import { Spinner } from '../../ui/kit/Spinner';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { ViewHost } from '../frame/ViewFrame';
import { activityFeed, ACTIVITY_CHIPS, chipsText, type FeedGroup, type FeedTask } from '../models/activity-feed';
import { ActivityEntry, type EntryActions } from './ActivityEntry';
import { chosenChips, readStoredChips, toggledChips, writeChips } from './activity-prefs';
import { useActivityFeed, type FeedLoad } from './use-activity-feed';

function DayHeader({ group }: { readonly group: FeedGroup }) {
  const { tt, fmt } = useI18n();
  const text = group.key === 0 ? tt('date.today') : group.key === -1 ? tt('date.yesterday') : fmt.date(group.date, 'long');
  return <h2 className="feed__day">{text}</h2>;
}

function Footer({ load, onMore, onRetry }: { readonly load: FeedLoad; readonly onMore: () => void; readonly onRetry: () => void }) {
  const { tt } = useI18n();
  if (load.paging === 'loading') return <div className="act-footer" role="status"><Spinner /> {tt('act.loadingMore')}</div>;
  if (load.paging === 'error') return <div className="act-footer" role="alert">{tt('act.loadError')} <Button variant="link" label={tt('common.retry')} onClick={onRetry} /></div>;
  if (load.more) return <div className="act-footer"><Button variant="secondary" label={tt('act.loadMore')} act="loadMore" onClick={onMore} /></div>;
  return <div className="act-footer t-caption t-secondary">{tt('act.end')}</div>;
}

/** Page Down and Page Up move focus entry by entry. */
function onFeedKey(e: KeyboardEvent<HTMLDivElement>) {
  if (e.key !== 'PageDown' && e.key !== 'PageUp') return;
  const entries = [...e.currentTarget.querySelectorAll<HTMLElement>('.act-entry:not(.act-fold__items .act-entry)')];
  if (entries.length === 0) return;
  e.preventDefault();
  const at = entries.findIndex((el) => el === document.activeElement || el.contains(document.activeElement));
  const next = at < 0 ? 0 : Math.max(0, Math.min(entries.length - 1, at + (e.key === 'PageDown' ? 1 : -1)));
  entries[next].focus();
  entries[next].scrollIntoView?.({ block: 'nearest' });
}

function Chips({ chips, onChoose }: { readonly chips: readonly string[]; readonly onChoose: (c: (typeof ACTIVITY_CHIPS)[number] | 'all') => void }) {
  const { tt } = useI18n();
  return (
    <div className="act-chips" role="group" aria-label={tt('act.filterLabel')}>
      <span className="t-caption t-secondary">{tt('act.filterLabel')}</span>
      <FilterChip label={tt('act.f.all')} on={chips.length === 0} act="actFilter" arg="all" onToggle={() => onChoose('all')} />
      {ACTIVITY_CHIPS.map((c) => <FilterChip key={c} label={tt(`act.f.${c}`)} on={chips.includes(c)} act="actFilter" arg={c} onToggle={() => onChoose(c)} />)}
    </div>
  );
}

export function Activity() {
  const app = useApp();
  const { tt } = useI18n();
  const ui = useUiState(app) as ReturnType<typeof useUiState> & { actViewFilter?: string };
  const rm = useReadModelState(app);
  const scroller = useRef<HTMLDivElement | null>(null);
  const scrolledAway = useCallback(() => (scroller.current?.closest('.view-body')?.scrollTop ?? 0) > 0, []);
  const feed = useActivityFeed(app, scrolledAway);
  const [stored, setStored] = useState(() => readStoredChips(app.platform.storage, app.source.id));
  const chips = chosenChips(ui.actViewFilter, stored);
  const [openFolds, setOpenFolds] = useState<ReadonlySet<string>>(new Set());
  const records = useMemo(() => feed.load.records.filter((r) => !feed.hidden.has(r.id)), [feed.load.records, feed.hidden]);
  const now = app.platform.clock.now();
  const model = useMemo(() => activityFeed({ records, chips, scope: ui.scope, now, viewerId: null, model: rm.model }),
    [records, chipsText(chips), ui.scope, rm.model, now.toDateString()]);

  // A ready page with more behind it whose records all filter out reads the next page by itself.
  const { status, more, paging } = feed.load;
  const { loadMore } = feed;
  useEffect(() => {
    if (status === 'ready' && more && paging === 'idle' && model.count === 0) loadMore();
  }, [status, more, paging, model.count, loadMore]);

  const choose = (c: (typeof ACTIVITY_CHIPS)[number] | 'all') => {
    const next = toggledChips(chips, c);
    feed.release();
    app.router.setOptions({ activity: { filter: next.length === 0 ? 'all' : next } });
    setStored(chipsText(next));
    if (!writeChips(app.platform.storage, app.source.id, next)) app.feedback.error({ key: 'toast.saveFailed', params: { title: tt('nav.activity') } });
  };
  const on: EntryActions = {
    open: (task: FeedTask) => (task.state === 'locked' ? app.ui.patch({ overlay: { type: 'unlock' } }) : task.state === 'ok' ? app.router.openTask(task.id) : undefined),
    toggleFold: (id) => setOpenFolds((s) => {
      const next = new Set(s);
      if (!next.delete(id)) next.add(id);
      return next;
    }),
  };
  const read = { status: feed.load.status, retry: feed.retry };
  return (
    <ViewHost view="activity" read={read} population={{ any: model.any, inScope: model.inScope }} summary={{ text: tt('act.sub') }}>
      <div className="act" ref={scroller}>
        <Chips chips={chips} onChoose={choose} />
        {feed.load.held > 0 ? (
          <Button variant="secondary" size="sm" cls="act-new" label={tt('act.newN', { n: feed.load.held })} act="showNew"
            onClick={() => { feed.release(); scroller.current?.closest('.view-body')?.scrollTo({ top: 0 }); }} />
        ) : null}
        {chips.length > 0 && model.inScope && model.count === 0 ? (
          <div className="empty empty--filtered" role="status">
            <h3 className="empty__title">{tt('act.emptyFiltered')}</h3>
            <Button variant="secondary" label={tt('act.showAll')} act="actFilter" arg="all" onClick={() => choose('all')} />
          </div>
        ) : (
          <div className="feed" role="list" aria-label={tt('nav.activity')} onKeyDown={onFeedKey}>
            {model.groups.map((g) => (
              <section key={g.date} className="feed__group" aria-label={g.date}>
                <DayHeader group={g} />
                {g.entries.map((e) => <ActivityEntry key={e.kind === 'item' ? e.item.id : e.id} entry={e} open={e.kind === 'fold' && openFolds.has(e.id)} on={on} />)}
              </section>
            ))}
            <Footer load={feed.load} onMore={feed.loadMore} onRetry={feed.retry} />
          </div>
        )}
      </div>
    </ViewHost>
  );
}
