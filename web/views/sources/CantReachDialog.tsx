// The source being opened did not answer: try again, or stay where you are.
import { useApp, useI18n } from '../../app/AppRoot';
import type { DataSource } from '../../app/boot/startup-source';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { sourceBaseUrl, sourceWatcherOf } from '../../sources/source-switcher-of';
import { useSourceName, useSwitcher } from './use-sources';

export function CantReachDialog({ source }: { readonly source: DataSource }) {
  const app = useApp();
  const { t, tt, fmt } = useI18n();
  const nameOf = useSourceName();
  const [, state] = useSwitcher(app);
  const watcher = sourceWatcherOf(app);
  const current = nameOf(state.current);
  const name = source.kind === 'server' ? source.label : tt('source.online');
  const tried = watcher.triedAt();
  const stay = () => watcher.stay();
  const retry = () => watcher.retry();
  return (
    <Dialog alert icon="sync.offline" tone="danger" size="sm"
      title={<>{t('src.unreachable.title', { name })}</>} desc={<>{t('src.unreachable.body', { current })}</>}
      body={(
        <dl className="src-facts">
          <dt>{tt('src.add.address')}</dt><dd><bdi dir="ltr">{sourceBaseUrl(source) ?? ''}</bdi></dd>
          <dt>{tt('src.unreachable.tried')}</dt><dd>{tried === null ? tt('time.justNow') : fmt.relTime(tried)}</dd>
        </dl>
      )}
      onClose={stay}
      footer={(
        <FormActions
          secondary={<Button variant="secondary" label={tt('src.unreachable.stay', { current })} attrs={{ 'data-autofocus': '' }} onClick={stay} />}
          primary={<Button variant="primary" icon="act.retry" label={tt('common.retry')} act="srcRetry" onClick={retry} />} />
      )} />
  );
}
