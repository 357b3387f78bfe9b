import { describe, expect, it } from 'vitest';
import { allDayReminderTimeOf, notificationPermissionView } from './notification-permission';

describe('notificationPermissionView', () => {
  // In-app delivery ignores the permission; only the desktop channel reads it.
  it.each([
    ['in-app whatever the permission', 'granted', 'desktopInApp', { badge: 'set.notif.inApp', badgeTone: null, badgeIcon: 'fb.info', desc: 'set.notif.permInApp', unavailable: true, testDisabled: true, testHidden: true }],
    ['in-app when denied', 'denied', 'desktopInApp', { badge: 'set.notif.inApp', desc: 'set.notif.permInApp', unavailable: true, testHidden: true }],
    ['the browser', 'granted', 'web', { badge: 'set.notif.inApp', desc: 'set.notif.permWeb', unavailable: true, testHidden: true, callout: { title: 'set.notif.webTitle', text: 'set.notif.webNote' } }],
    ['a denied desktop', 'denied', 'desktop', { badge: 'set.notif.blockedBadge', badgeTone: 'warning', badgeIcon: 'fb.warning', desc: 'set.notif.permDenied', testDisabled: true, testHidden: false, callout: { title: 'set.notif.blockedTitle', text: 'set.notif.blocked' } }],
    ['a granted desktop', 'granted', 'desktop', { badge: 'set.notif.allowed', badgeTone: 'success', badgeIcon: 'fb.success', desc: 'set.notif.permOk', unavailable: false, testDisabled: false, testHidden: false }],
    ['an unasked desktop', 'default', 'desktop', { badge: 'set.notif.allowed', testDisabled: false }],
  ] as const)('shows %s', (_label, permission, channel, expected) => {
    const view = notificationPermissionView(permission, channel);
    expect(view).toMatchObject(expected);
    if (!('callout' in expected)) expect(view.callout).toBeUndefined();
  });
});

describe('allDayReminderTimeOf', () => {
  it.each([
    ['a stored time', '07:30', '07:30'],
    ['midnight', '00:00', '00:00'],
    ['an hour out of range', '24:00', '09:00'],
    ['a one-digit hour', '7:30', '09:00'],
    ['not text', 930, '09:00'],
    ['nothing stored', undefined, '09:00'],
  ])('reads %s', (_label, stored, expected) => {
    expect(allDayReminderTimeOf({ allDayReminderTime: stored })).toBe(expected);
  });
});
