// The sign-out that follows a deleted account: the open source's sign-out
// operations, with a note that the next start names the deletion.
import type { AppContainer } from '../../../app/app';
import { accountOriginOf } from '../../../accounts/account-origin';
import { signOutDeletedAccount, type SignOutChoice } from '../../../accounts/sign-out/sign-out-flow';
import { signOutPortOf } from '../../../accounts/sign-out/sign-out-port';

export function deletedAccountSignOut(app: AppContainer): (choice: SignOutChoice) => Promise<void> {
  return (choice) => {
    const origin = accountOriginOf(app.platform.storage, app.source) ?? '';
    return signOutDeletedAccount(choice, signOutPortOf({ platform: app.platform, source: app.source, origin }), app.platform.storage);
  };
}
