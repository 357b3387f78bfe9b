// The connect dialog's warning in edit mode when the address moves to another
// origin: what has not synced yet, and a way to sync it first.
import { useI18n } from '../../app/AppRoot';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import type { UnsyncedCount } from './use-unsynced-count';

export function AddressMoveWarning({ count, canSync, openToSync }: { readonly count: UnsyncedCount; readonly canSync: boolean; readonly openToSync: () => void }) {
  const { t, tt } = useI18n();
  if (count.phase === 'failed') {
    return (
      <div className="col">
        <InlineMessage tone="error">{tt('admin.err.generic')}</InlineMessage>
        <Button size="sm" variant="tertiary" label={tt('common.retry')} act="srcRecount" onClick={count.retry} />
      </div>
    );
  }
  if (count.phase !== 'ready' || (!count.uncertain && count.pending === 0)) return null;
  const action = count.uncertain
    ? <Button size="sm" variant="tertiary" label={tt('src.openToSync')} act="srcSyncFirst" onClick={openToSync} />
    : <Button size="sm" variant="tertiary" label={tt('sync.now')} act="srcSyncFirst" busy={count.syncing} onClick={canSync ? count.sync : openToSync} />;
  return count.uncertain
    ? <Callout tone="danger" actions={action}>{tt('src.remove.unknownPending')}</Callout>
    : <Callout tone="warning" actions={action}>{t('src.pendingLoss', { count: count.pending })}</Callout>;
}
