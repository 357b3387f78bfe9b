// Which host features a window has, from the desktop descriptor the host
// injects, the build identity and the window label. Frozen once made.

export type BuildIdentity = 'release' | 'dev' | 'e2e';
export type DesktopOs = 'macos' | 'linux' | 'windows';

export type PlatformCapabilities = Readonly<{
  windows: boolean; tray: boolean; globalHotkey: boolean; deepLinks: boolean; attachments: boolean;
  attachmentDrop: boolean; backupDialog: boolean; restore: boolean; closeToTray: boolean; browserSignIn: boolean;
  print: boolean; thisDeviceSource: boolean; autostart: boolean; replicaRemoval: boolean; osNotifications: boolean;
  notificationActions: boolean; jumpList: boolean; osIdle: boolean; systemMenu: boolean; popupSurface: boolean;
  scheduledNotifications: boolean; passkeys: boolean; haptics: boolean; back: boolean; systemBars: boolean;
  desktopSystem?: 'mac' | 'linux';
}>;

/**
 * `locale` is the system locale the host started the window in, and `label`
 * the host's label of the page's own window, each when the host gives one.
 */
export type DesktopDescriptor = { readonly os: DesktopOs; readonly inspectable: boolean; readonly locale?: string; readonly label?: string };

/** Reads the host's descriptor; without one the page believes it runs on Windows. */
export function readDesktopDescriptor(global: unknown = globalThis): DesktopDescriptor {
  let value: unknown;
  try {
    value = (global as Record<string, unknown>).__NIVORA_DESKTOP__;
  } catch {
    value = undefined;
  }
  const d = typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  const locale = typeof d.locale === 'string' && d.locale.trim() !== '' ? { locale: d.locale.trim() } : {};
  const label = typeof d.label === 'string' && d.label !== '' ? { label: d.label } : {};
  return { os: d.os === 'macos' || d.os === 'linux' ? d.os : 'windows', inspectable: d.inspectable === true, ...locale, ...label };
}

/** The label of the page's own window; "main" when the host names none. */
export const windowLabelOf = (descriptor: Pick<DesktopDescriptor, 'label'>): string => descriptor.label ?? 'main';

const POPUP_LABEL = /^(?:timer|compact|capture|(?:task|sticky)-.+)$/;

export function desktopCapabilities(os: DesktopOs, label: string, identity: BuildIdentity): PlatformCapabilities {
  const windows = os === 'windows';
  return Object.freeze({
    windows: true, tray: true, globalHotkey: true, deepLinks: true, attachments: true, attachmentDrop: true,
    backupDialog: true, restore: true, closeToTray: true, browserSignIn: true, print: true, thisDeviceSource: true,
    autostart: identity !== 'e2e',
    replicaRemoval: label === 'main',
    osNotifications: windows, notificationActions: windows, jumpList: windows, osIdle: windows,
    systemMenu: windows && label === 'main',
    popupSurface: windows && POPUP_LABEL.test(label),
    scheduledNotifications: false, passkeys: false, haptics: false, back: false, systemBars: false,
    ...(os === 'macos' ? { desktopSystem: 'mac' as const } : os === 'linux' ? { desktopSystem: 'linux' as const } : {}),
  });
}
