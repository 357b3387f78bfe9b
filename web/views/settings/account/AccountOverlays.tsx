// The account dialog of the current overlay, one at a time: a dialog is made
// anew when the overlay's type changes and keeps its state while other fields
// of the overlay change. The two-step dialogs act through the same store.
import { useMemo } from 'react';
import { useApp } from '../../../app/AppRoot';
import { accountStoreOf } from '../../../accounts/account-store-of';
import { useUiState } from '../../../ui/shell/app-hooks';
import { overlayArgId } from './account-overlay';
import { ChangePasswordDialog } from './ChangePasswordDialog';
import { DeleteAccountDialog } from './DeleteAccountDialog';
import { deletedAccountSignOut } from './deleted-sign-out';
import { EditProfileDialog } from './EditProfileDialog';
import { RemovePasskeyDialog } from './RemovePasskeyDialog';
import { RevokeOthersDialog } from './RevokeOthersDialog';
import { RevokeSessionDialog } from './RevokeSessionDialog';
import { TwoStepOverlays } from './two-step/TwoStepOverlays';

export function AccountOverlays() {
  const app = useApp();
  const overlay = useUiState(app).overlay;
  const signOutDeleted = useMemo(() => deletedAccountSignOut(app), [app]);
  const type = overlay?.type;
  const id = overlayArgId(overlay?.arg);
  switch (type) {
    case 'editProfile': return <EditProfileDialog key={type} app={app} focus />;
    case 'changePassword': return <ChangePasswordDialog key={type} app={app} focus />;
    case 'passkeyRemove': return <RemovePasskeyDialog key={type} app={app} focus id={id} />;
    case 'revokeSession': return <RevokeSessionDialog key={type} app={app} focus id={id} />;
    case 'revokeAll': return <RevokeOthersDialog key={type} app={app} focus />;
    case 'deleteAccount': return <DeleteAccountDialog key={type} app={app} focus signOutDeleted={signOutDeleted} />;
    case 'twoStep': case 'twoStepOff': case 'newCodes': return <TwoStepOverlays store={accountStoreOf(app)} />;
    default: return null;
  }
}
