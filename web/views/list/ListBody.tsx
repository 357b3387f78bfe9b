// The frame around a list page's body: placeholder rows while loading, the
// load error, a deleted or ended list, no lists at all; else the page's content.
import { useEffect, useState, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { Route } from '../../app/routing/route';
import { K } from '../../core/k';
import { Button } from '../../ui/kit/Button';
import { useDelayedBusy } from '../../ui/kit/delayed-busy';
import { SkeletonRows, Skeleton } from '../../ui/kit/Skeleton';
import { EmptyState } from '../../ui/kit/structure';
import { useReadModelState } from '../../ui/shell/app-hooks';
import type { ShareEndedReason } from '../../sharing/share-service';
import type { ListBodyRecord } from './list-body-kind';

export type ListBodyProps = {
  readonly record: ListBodyRecord;
  /** Why the user's access to this shared list ended, when it did (rather than the list being deleted). */
  readonly accessEnded?: ShareEndedReason | null;
  readonly onNewList?: () => void;
  readonly children: ReactNode;
};

function StillLoading() {
  const { tt } = useI18n();
  const [slow, setSlow] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setSlow(true), K.slowSyncSec * 1000);
    return () => clearTimeout(timer);
  }, []);
  return slow ? <p className="t-caption t-secondary" role="status">{tt('common.stillLoading')}</p> : null;
}

function Loading() {
  const busy = useDelayedBusy(true, 'spinner');
  if (!busy) return null;
  return (
    <div className="list-body list-body--loading" aria-busy="true">
      <Skeleton shape="line" w={40} />
      <SkeletonRows count={7} />
      <StillLoading />
    </div>
  );
}

const allLists = (scope: string | null): Route => ({ view: 'workspace', list: 'all', ...(scope === null ? {} : { scope }) });

export function ListBody(p: ListBodyProps) {
  const app = useApp();
  const { tt } = useI18n();
  const rm = useReadModelState(app);
  const { record } = p;
  switch (record.kind) {
    case 'loading': return <Loading />;
    case 'load-error':
      return (
        <EmptyState variant="error" title={tt('view.errorTitle')} body={tt('view.errorBody')} actions={<>
          <Button label={tt('common.retry')} onClick={() => void app.readModel.load()} />
          <Button variant="tertiary" label={tt('sync.popTitle')} onClick={() => app.router.openSettings('data')} />
        </>} />
      );
    case 'deleted-subject':
      return (
        <EmptyState
          title={tt(p.accessEnded ? 'lists.endedTitle' : 'lists.goneTitle')}
          // The body tells of the owner stopping; a user removed from the share gets the title alone.
          body={p.accessEnded === 'removed' ? undefined : tt(p.accessEnded ? 'lists.endedBody' : 'lists.goneBody')}
          actions={<Button label={tt('ws.allLists')} onClick={() => app.router.navigate(allLists(app.ui.get().scope))} />}
        />
      );
    case 'no-lists':
      return <EmptyState title={tt('empty.noListsTitle')} body={tt('empty.noListsBody')} actions={p.onNewList ? <Button label={tt('ws.newList')} onClick={p.onNewList} /> : null} />;
    default:
      return <>{rm.error && !rm.loaded ? null : p.children}</>;
  }
}
