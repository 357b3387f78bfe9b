// How a signed-in session reads in the list of devices: its icon, the app
// it came from and the device or browser it runs on. Desktop sessions are
// named by their operating system.
import { parseDeviceOs, type DeviceOs, type SessionRecord } from './account-records';

export type SessionApp = { readonly key: string } | { readonly text: string };
export type SessionDevice = { readonly name: string } | { readonly browser: string; readonly os: string };
export type SessionDescription = { readonly icon: string; readonly app: SessionApp; readonly device: SessionDevice | null };

const DESKTOP_APP_KEYS: Readonly<Record<DeviceOs, string>> = {
  windows: 'acct.x.appWindows', macos: 'acct.x.appMac', linux: 'acct.x.appLinux', android: 'acct.x.appDesktop', ios: 'acct.x.appDesktop',
  other: 'acct.x.appDesktop',
};

const present = (value: string | null): string | null => {
  const trimmed = value?.trim() ?? '';
  return trimmed === '' ? null : trimmed;
};

export function describeSession(session: Pick<SessionRecord, 'app' | 'device' | 'os' | 'clientName'>): SessionDescription {
  const device = present(session.device);
  const os = present(session.os);
  const named: SessionDevice | null = device ?? os ? { name: device ?? os ?? '' } : null;
  switch (session.app) {
    case 'desktop':
      return { icon: 'acct.devices', app: { key: DESKTOP_APP_KEYS[parseDeviceOs(os)] }, device: named };
    case 'android':
      return { icon: 'sys.phone', app: { key: 'acct.x.appAndroid' }, device: named };
    case 'web':
    case 'admin':
      return { icon: 'acct.devices', app: { key: 'acct.x.appWeb' }, device: device && os ? { browser: device, os } : named };
    default: {
      const client = present(session.clientName);
      return { icon: 'acct.devices', app: client ? { text: client } : { key: 'acct.x.appWeb' }, device: named };
    }
  }
}

/** The device line of a session row: empty without a device, the name, or "{browser} on {os}". */
export function sessionDeviceText(device: SessionDevice | null, tt: (key: string, params: Record<string, string>) => string): string {
  if (!device) return '';
  return 'name' in device ? device.name : tt('acct.x.browserOn', { browser: device.browser, os: device.os });
}
