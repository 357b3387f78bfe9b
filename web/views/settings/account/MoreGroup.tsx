// The last group of the account page: shares, signing out and deleting the
// account.
import { useApp, useI18n } from '../../../app/AppRoot';
import { accountSourceName } from '../../../accounts/account-source-name';
import { Button } from '../../../ui/kit/Button';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { useUiState } from '../../../ui/shell/app-hooks';
import { useSettingsTarget } from '../settings-target';
import { AccountSection } from './AccountSection';
import { useShareCounts } from './share-counts';
import { startSignOut } from './start-sign-out';

export function DeleteAccountRow() {
  const app = useApp();
  const { tt } = useI18n();
  const target = useSettingsTarget();
  const source = accountSourceName(app, useUiState(app).source, tt);
  return (
    <SettingsRow rowId="deleteAccount" target={target === 'deleteAccount'} label={tt('acct.x.deleteAccount')} desc={tt('acct.x.deleteDesc', { source })}>
      <Button size="sm" variant="danger-subtle" label={tt('acct.x.deleteOpen')} act="cfgDialog" arg="deleteAccount"
        onClick={() => app.ui.patch({ overlay: { type: 'deleteAccount' } })} />
    </SettingsRow>
  );
}

export function MoreGroup() {
  const app = useApp();
  const { tt } = useI18n();
  const target = useSettingsTarget();
  const shares = useShareCounts(app);
  return (
    <AccountSection titleKey="acct.x.moreTitle">
      <div className="settings-group">
        <SettingsRow rowId="sharing" target={target === 'sharing'} label={tt('acct.x.sharingRow')}
          desc={tt('acct.x.sharingDesc', { in: shares.in, out: shares.out })}>
          <Button size="sm" label={tt('acct.x.openSharing')} act="goView" arg="sharing" onClick={() => app.router.go('sharing')} />
        </SettingsRow>
        <SettingsRow rowId="signOut" target={target === 'signOut'} label={tt('acct.x.signOutRow')} desc={tt('acct.x.signOutDesc')}>
          <Button size="sm" variant="danger-subtle" label={tt('acct.signOut')} act="signOut" onClick={() => void startSignOut(app)} />
        </SettingsRow>
        <DeleteAccountRow />
      </div>
    </AccountSection>
  );
}
