// The open task's save indicator: saving, a failure with its retry, saved
// only on this device, or saved.
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { Spinner } from '../../ui/kit/Spinner';

export type SaveState = 'saving' | 'failed' | 'readonlyNow' | 'offline' | 'saved' | (string & {});

export type SaveStatusProps = {
  readonly state: SaveState;
  readonly platform: 'desktop' | 'web';
  readonly onRetry?: () => void;
};

export function SaveStatus({ state, platform, onRetry }: SaveStatusProps) {
  const { tt } = useI18n();
  const desktop = platform === 'desktop';
  if (state === 'saving') {
    return <span className="save-status" role="status" data-state="saving"><Spinner size="sm" />{tt('common.saving')}</span>;
  }
  if (state === 'failed' || (desktop && state === 'readonlyNow')) {
    const retry = state === 'failed' && onRetry;
    return (
      <span className="save-status is-error" role="alert" data-state={state}>
        <Icon name="fb.error" size="xs" />{tt('save.failed')}
        {retry ? <Button variant="link" cls="btn--inline" label={tt('common.retry')} act="retrySave" onClick={onRetry} /> : null}
      </span>
    );
  }
  if (desktop && state === 'offline') {
    return <span className="save-status" role="status" data-state="offline" data-tip={tt('save.offlineTip')}><Icon name="sync.offline" size="xs" />{tt('save.offline')}</span>;
  }
  return <span className="save-status" role="status" data-state="saved">{tt('common.saved')}</span>;
}
