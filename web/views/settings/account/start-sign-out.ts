// The account page's way into the sign-out dialog, with the counts of the
// work a sign-out would leave behind.
import { openSignOutDialog, type SignOutDialogApp } from '../../../accounts/sign-out/open-sign-out-dialog';
import type { UnsyncedWork } from '../../../accounts/online/sign-out-notes';

export function startSignOut(app: SignOutDialogApp): Promise<UnsyncedWork> {
  return openSignOutDialog(app);
}
