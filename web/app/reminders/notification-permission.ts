// What the notification settings' permission row shows, by permission and
// by how this app delivers reminders (in the app, in a browser, or the OS).
import { K } from '../../core/k';

export type NotificationChannel = 'desktopInApp' | 'web' | 'desktop';
export type NotificationPermission = 'granted' | 'denied' | 'default' | 'prompt';

export type PermissionView = {
  readonly badge: string;
  readonly badgeTone: 'warning' | 'success' | null;
  readonly badgeIcon: string;
  readonly desc: string;
  readonly unavailable: boolean;
  readonly testDisabled: boolean;
  readonly testHidden: boolean;
  readonly callout?: { readonly title: string; readonly text: string };
};

export function notificationPermissionView(permission: NotificationPermission, channel: NotificationChannel): PermissionView {
  const inApp = { badge: 'set.notif.inApp', badgeTone: null, badgeIcon: 'fb.info', unavailable: true, testDisabled: true, testHidden: true } as const;
  if (channel === 'desktopInApp') return { ...inApp, desc: 'set.notif.permInApp' };
  if (channel === 'web') return { ...inApp, desc: 'set.notif.permWeb', callout: { title: 'set.notif.webTitle', text: 'set.notif.webNote' } };
  if (permission === 'denied') {
    return {
      badge: 'set.notif.blockedBadge', badgeTone: 'warning', badgeIcon: 'fb.warning', desc: 'set.notif.permDenied',
      unavailable: false, testDisabled: true, testHidden: false,
      callout: { title: 'set.notif.blockedTitle', text: 'set.notif.blocked' },
    };
  }
  return {
    badge: 'set.notif.allowed', badgeTone: 'success', badgeIcon: 'fb.success', desc: 'set.notif.permOk',
    unavailable: false, testDisabled: false, testHidden: false,
  };
}

const REMINDER_TIME = /^([01]\d|2[0-3]):[0-5]\d$/;

/** The stored all-day reminder time, or the constant when the stored text is not a time. */
export function allDayReminderTimeOf(prefs: { readonly allDayReminderTime?: unknown }): string {
  const value = prefs.allDayReminderTime;
  return typeof value === 'string' && REMINDER_TIME.test(value) ? value : K.allDayReminderTime;
}
