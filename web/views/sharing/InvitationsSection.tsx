// "Invitations": those addressed to the user, or why there are none.
import { useEffect, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { accountStoreOf } from '../../accounts/account-store-of';
import type { InvitationView } from '../../sharing/sharing-page-transport';
import { EmptyState, SectionHeader } from '../../ui/kit/structure';
import { InvitationRow } from './InvitationRow';

/** False only when the account says its address is not confirmed. */
function useEmailConfirmed(): boolean {
  const app = useApp();
  const store = accountStoreOf(app);
  const state = useSyncExternalStore(store.subscribe, store.getState);
  useEffect(() => {
    if (store.getState().identity === 'idle') void store.loadIdentity();
  }, [store]);
  return state.profile.emailVerified !== false;
}

export function InvitationsSection({ invitations }: { readonly invitations: readonly InvitationView[] }) {
  const { tt } = useI18n();
  const confirmed = useEmailConfirmed();
  return (
    <section className="share-section" aria-labelledby="share-invitations">
      <SectionHeader level={2} id="share-invitations" title={tt('share.x.invitations')} />
      {invitations.length === 0 ? (
        <EmptyState variant="inline" icon="acct.email" title={tt('share.x.noInvitations')}
          body={tt(confirmed ? 'share.x.noInvitationsBody' : 'share.x.noInvitationsVerify')} />
      ) : <ul className="share-people">{invitations.map((inv) => <InvitationRow key={inv.code} invitation={inv} />)}</ul>}
    </section>
  );
}
