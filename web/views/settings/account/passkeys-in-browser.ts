// Where passkeys are added: the web view cannot make them, so the account
// page of the source's server opens in the system browser.
import type { SourceRef } from '../../../app/app';
import { accountOriginOf } from '../../../accounts/account-origin';
import type { DeviceStorage } from '../../../store/device-storage';

/** The passkeys part of the source's account page; null for a source without an account origin. */
export function passkeysInBrowserUrl(storage: DeviceStorage, source: SourceRef): string | null {
  const origin = accountOriginOf(storage, source);
  return origin === null ? null : `${origin.replace(/\/+$/, '')}/settings/account#passkeys`;
}
