// The data source's sync status: a pill in the title bar, or plain text.
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { sourceName } from '../models/source-name';

export type SyncState = 'synced' | 'syncing' | 'pending' | 'offline' | 'error' | 'local' | 'signin';

const STATE_TEXT: Readonly<Record<SyncState, string>> = {
  synced: 'sync.synced', syncing: 'sync.syncing', pending: 'sync.pendingN', offline: 'sync.offline',
  error: 'sync.error', local: 'sync.local', signin: 'sync.signIn',
};
const STATE_ICON: Readonly<Record<SyncState, string>> = {
  synced: 'sync.synced', syncing: 'sync.syncing', pending: 'sync.pending', offline: 'sync.offline',
  error: 'sync.error', local: 'sync.synced', signin: 'sync.error',
};

export type SyncPillProps = {
  readonly state: SyncState;
  readonly pending: number;
  readonly sourceKind: 'device' | 'online' | 'server';
  readonly sourceName?: string;
  readonly variant?: 'titlebar' | 'plain';
  readonly iconOnly?: boolean;
  /** The popover the chip opens is showing. */
  readonly open?: boolean;
  readonly onOpen?: () => void;
};

export function SyncPill(p: SyncPillProps) {
  const { tt } = useI18n();
  const stateText = tt(STATE_TEXT[p.state], { n: p.pending });
  const source = sourceName({ tt }, { kind: p.sourceKind, label: p.sourceName });
  if (p.variant !== 'titlebar') {
    return (
      <span className={`sync-pill sync-pill--${p.state}`}>
        <Icon name={STATE_ICON[p.state]} />
        {p.iconOnly ? null : <span>{stateText}</span>}
      </span>
    );
  }
  const shown = p.state === 'synced' || p.state === 'local' ? source : stateText;
  const label = `${tt('sync.aria')} ${source} · ${stateText}`;
  return (
    <button type="button" id="anchor-sync" className={`source-btn btn btn--tertiary btn--sm sync-pill sync-pill--${p.state}`} data-act="syncPopover"
      aria-label={label} data-tip={label} aria-haspopup="dialog" aria-expanded={p.open === true} onClick={p.onOpen}>
      <Icon name={STATE_ICON[p.state]} />
      {p.iconOnly ? null : <span className="sync-pill__text">{shown}</span>}
    </button>
  );
}
