// Waiting for the sign-in in the system browser, with the link to copy when
// the browser did not open by itself.
import { useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { Button } from '../../ui/kit/Button';
import { Spinner } from '../../ui/kit/Spinner';

export function BrowserStep({ onCopy }: { readonly onCopy: () => void }) {
  const { t, tt } = useI18n();
  return (
    <>
      <div className="auth-wait" role="status" aria-live="polite">
        <Spinner size="lg" />
        <strong>{t('auth.browserWaiting')}</strong>
        <p className="t-caption">{t('auth.browserHelp', { n: K.loopTimeoutMin })}</p>
      </div>
      <div className="auth-links">
        <Button variant="link" icon="act.copy" label={tt('auth.copyLink')} act="copySignInLink" onClick={onCopy} />
      </div>
    </>
  );
}
