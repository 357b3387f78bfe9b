// The column of notes at the top of the password, code and sign-up steps.
import { useI18n } from '../../app/AppRoot';
import type { SignInSnapshot } from '../../accounts/sign-in-machine';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';

type Props = {
  readonly snap: SignInSnapshot;
  readonly name: string;
  readonly showExpired: boolean;
  readonly onRetry: () => void;
};

export function SignInCallouts({ snap, name, showExpired, onRetry }: Props) {
  const { t } = useI18n();
  const e = snap.error;
  return (
    <>
      {showExpired && snap.expired ? <Callout tone="warning" icon="acct.signIn">{t('auth.sessionExpired', { name })}</Callout> : null}
      {e === 'throttled' ? (
        <Callout tone="warning" icon="sec.lock" title={t('auth.throttledTitle')}>{t('auth.throttled', { n: snap.retryMin ?? 1 })}</Callout>
      ) : null}
      {e === 'disabled' ? <Callout tone="danger" icon="acct.account" title={t('auth.disabledTitle')}>{t('auth.disabled')}</Callout> : null}
      {e === 'server' ? <Callout tone="danger" icon="fb.error">{t('auth.serverError')}</Callout> : null}
      {e === 'passkeyFailed' ? <Callout tone="danger" icon="acct.passkey">{t('auth.passkeyFailed')}</Callout> : null}
      {e === 'browserTimeout' ? <Callout tone="danger" icon="act.external">{t('auth.browserTimeout')}</Callout> : null}
      {e === 'network' ? (
        <Callout tone="danger" icon="sync.offline" title={t('auth.networkTitle', { name })}
          actions={<Button size="sm" icon="act.retry" label={t('common.retry')} onClick={onRetry} />}>
          {t('auth.networkBody')}
        </Callout>
      ) : null}
    </>
  );
}
