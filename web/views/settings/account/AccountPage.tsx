// Settings › Account: who is signed in to the open source and everything
// they can change about the account. The settings page loads this module
// lazily and renders its default export.
import { useApp } from '../../../app/AppRoot';
import { useUiState } from '../../../ui/shell/app-hooks';
import { AccountSection, OpenServerPage, SignedOutPage } from './AccountSection';
import { MoreGroup } from './MoreGroup';
import { PasskeysRows } from './PasskeysRows';
import { ProfileCard } from './ProfileCard';
import { SessionsSection } from './SessionsSection';
import { SigningInRows } from './SigningInRows';
import { useAccount, useAccountLoad } from './use-account';

export { AccountOverlays } from './AccountOverlays';
export { AccountSection, OpenServerPage, SignedOutPage } from './AccountSection';
export { Ltr } from './Ltr';
export { MoreGroup } from './MoreGroup';
export { PasskeysRows } from './PasskeysRows';
export { ProfileCard } from './ProfileCard';
export { SessionsSection } from './SessionsSection';
export { SigningInRows } from './SigningInRows';
export { startSignOut } from './start-sign-out';
export { useAccount } from './use-account';

export function AccountPage() {
  const app = useApp();
  const { store, state } = useAccount(app);
  useAccountLoad(app, store);
  const sourceKind = useUiState(app).source;
  if (sourceKind === 'device') return <SignedOutPage />;
  if (app.source.accounts === false) return <OpenServerPage />;
  return (
    <>
      <ProfileCard state={state} />
      <AccountSection titleKey="acct.x.signInTitle" id="signin">
        <div className="settings-group">
          <SigningInRows profile={state.profile} />
          <PasskeysRows passkeys={state.passkeys} />
        </div>
      </AccountSection>
      <SessionsSection sessions={state.sessions} store={store} />
      <MoreGroup />
    </>
  );
}

// The settings page renders a lazily loaded section module's default export.
// eslint-disable-next-line import/no-default-export
export default AccountPage;
