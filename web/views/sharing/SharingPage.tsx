// The sharing page: invitations, joining with a code, what others share with
// the user and what the user shares; signing in first on this device.
import { useApp, useI18n } from '../../app/AppRoot';
import { sharingPageStoreOf } from '../../sharing/sharing-store';
import { Button } from '../../ui/kit/Button';
import { PageHeader } from '../../ui/kit/heads';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { EmptyState } from '../../ui/kit/structure';
import { useUiState } from '../../ui/shell/app-hooks';
import { InvitationsSection } from './InvitationsSection';
import { JoinSection } from './JoinSection';
import { SharedWithYouSection } from './SharedWithYouSection';
import { usePageView } from './use-sharing';
import { YourSharesSection } from './YourSharesSection';

const TITLE_ID = 'sharing-title';

function SignedOut() {
  const app = useApp();
  const { tt } = useI18n();
  return (
    <EmptyState icon="nav.sharing" title={tt('share.x.outTitle')}
      body={<><p>{tt('share.x.signedOut')}</p><p>{tt('share.x.localNoCollab')}</p></>}
      actions={(
        <>
          <Button variant="primary" label={tt('acct.signIn')} act="signIn" arg="online" onClick={() => app.ui.patch({ overlay: { type: 'signIn', arg: 'online' } })} />
          <Button label={tt('auth.createAccount')} act="signIn" arg="signUp" onClick={() => app.ui.patch({ overlay: { type: 'signIn', arg: 'signUp' } })} />
        </>
      )} />
  );
}

function PageBody() {
  const app = useApp();
  const { tt } = useI18n();
  const view = usePageView(app, true);
  if (view === null || view.status === 'loading') return null;
  if (view.status === 'error') {
    return (
      <div className="share-page-error col col--8">
        <InlineMessage tone="error" live>{tt('admin.err.generic')}</InlineMessage>
        <div><Button icon="act.retry" label={tt('common.retry')} act="retry" onClick={() => void sharingPageStoreOf(app).load()} /></div>
      </div>
    );
  }
  return (
    <>
      <InvitationsSection invitations={view.data.invitations} />
      <JoinSection />
      <SharedWithYouSection shares={view.data.sharedWithYou} />
      <YourSharesSection shares={view.data.yourShares} />
    </>
  );
}

export function SharingPage() {
  const app = useApp();
  const { tt } = useI18n();
  const device = useUiState(app).source === 'device';
  return (
    <section className="view sharing-page" aria-labelledby={TITLE_ID}>
      <PageHeader title={tt('nav.sharing')} titleId={TITLE_ID} scope={false} sub={tt('share.x.viewIntro')} />
      <div className="view-body view-body--pad sharing-page__body">
        <div className="share-page-sections">{device ? <SignedOut /> : <PageBody />}</div>
      </div>
    </section>
  );
}
