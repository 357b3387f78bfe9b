// The order of a sign-out over the open source's operations: the copy on this
// device first, then the credentials, then the session revoked in the
// background, and this device opened last. Any step before the last that
// fails stops the sign-out with the window as it is.
import { ACCOUNT_DELETED_TOAST_KEY } from '../online/sign-out-notes';

export type SignOutChoice = 'keep' | 'remove';

export type SignOutPort = {
  session(): Promise<string | null>;
  revoke(token: string): Promise<void>;
  keepCopy(): Promise<void>;
  removeCopy(): Promise<void>;
  clearCredentials(): Promise<void>;
  forgetCredentials(): Promise<void>;
  openThisDevice(): Promise<void>;
};

export type SyncingSignOutPort = SignOutPort & { syncNow(): Promise<{ readonly ok: boolean }> };

export async function signOutFlow(choice: SignOutChoice, port: SignOutPort): Promise<void> {
  const token = await port.session();
  if (choice === 'remove') {
    await port.removeCopy();
    await port.forgetCredentials();
  } else {
    await port.keepCopy();
    await port.clearCredentials();
  }
  // The server ends the session on its own later; a failed revoke never keeps anyone signed in here.
  if (token !== null) void port.revoke(token).catch(() => undefined);
  await port.openThisDevice();
}

/** False, with nothing signed out, when the sync did not succeed. */
export async function syncThenSignOut(choice: SignOutChoice, port: SyncingSignOutPort): Promise<boolean> {
  let synced = false;
  try {
    synced = (await port.syncNow()).ok === true;
  } catch {
    synced = false;
  }
  if (!synced) return false;
  await signOutFlow(choice, port);
  return true;
}

type NoteWriter = { write(key: string, value: unknown): { readonly ok: boolean } };

/** The sign-out after the account is gone: the next start says so instead of "Signed out". */
export function signOutDeletedAccount(choice: SignOutChoice, port: SignOutPort, storage: NoteWriter): Promise<void> {
  return signOutFlow(choice, {
    ...port,
    openThisDevice: async () => {
      // A note that cannot be written only costs the toast; the next start still says "Signed out".
      storage.write(ACCOUNT_DELETED_TOAST_KEY, true);
      await port.openThisDevice();
    },
  });
}
