// The account page: on this device only, the way into an account; the pages
// of a signed-in account come with the account work.
import { useApp, useI18n } from '../../../app/AppRoot';
import { Button } from '../../../ui/kit/Button';
import { EmptyState } from '../../../ui/kit/structure';
import { useUiState } from '../../../ui/shell/app-hooks';
import type { SectionProps } from '../section-props';

export function SignedOutPage() {
  const app = useApp();
  const { t, tt } = useI18n();
  return (
    <EmptyState icon="acct.account" title={t('acct.x.outTitle')} body={t('acct.x.outBody')} actions={(
      <>
        <Button variant="primary" icon="acct.signIn" label={tt('acct.signIn')} act="signIn"
          onClick={() => app.ui.patch({ overlay: { type: 'signIn', src: 'online' } })} />
        <Button label={tt('auth.createAccount')} act="signUp"
          onClick={() => app.ui.patch({ overlay: { type: 'signIn', src: 'online', step: 'signUp' } })} />
      </>
    )} />
  );
}

export function Section(_props: SectionProps) {
  const app = useApp();
  return useUiState(app).source === 'device' ? <SignedOutPage /> : null;
}
