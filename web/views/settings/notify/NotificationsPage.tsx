// The notification settings: due reminders, the all-day reminder time, the
// focus and idle alerts, and how this computer delivers reminders.
import { useEffect, useState } from 'react';
import type { AppContainer } from '../../../app/app';
import { useApp, useI18n } from '../../../app/AppRoot';
import {
  allDayReminderTimeOf, notificationPermissionView, type NotificationChannel, type NotificationPermission,
} from '../../../app/reminders/notification-permission';
import { Badge } from '../../../ui/kit/badges';
import { Button } from '../../../ui/kit/Button';
import { InlineMessage } from '../../../ui/kit/InlineMessage';
import { SettingsRow, SettingsToggleRow } from '../../../ui/kit/SettingsRow';
import { usePrefs, useUiState } from '../../../ui/shell/app-hooks';
import { saveSettingWithRetry } from '../save-setting';
import { SettingsBlock } from '../settings-block';
import { useSettingsTarget } from '../settings-target';
import { ReminderTimeRow } from './ReminderTimeRow';

type Failed = Readonly<Record<string, unknown>>;

function channelOf(app: AppContainer, platform: 'desktop' | 'web'): NotificationChannel {
  if (platform === 'web') return 'web';
  return app.platform.capabilities.desktopSystem ? 'desktopInApp' : 'desktop';
}

/** Asks for the permission when the page opens and whenever the window regains focus; a failure counts as denied. */
function useNotificationPermission(app: AppContainer): NotificationPermission {
  const [permission, setPermission] = useState<NotificationPermission>('default');
  useEffect(() => {
    let live = true;
    const ask = () => {
      app.platform.notifications.permission().then(
        (p) => live && setPermission(p),
        () => live && setPermission('denied'),
      );
    };
    ask();
    globalThis.addEventListener?.('focus', ask);
    return () => {
      live = false;
      globalThis.removeEventListener?.('focus', ask);
    };
  }, [app]);
  return permission;
}

export function NotificationsPage() {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  const ui = useUiState(app);
  const target = useSettingsTarget();
  const permission = useNotificationPermission(app);
  const [failed, setFailed] = useState<Failed>({});
  const dueOn = prefs.dueReminders === true;
  // A failed row keeps its message and retry until a later write of that row succeeds.
  const save = (key: string, value: unknown): boolean => {
    const result = saveSettingWithRetry(app, key, value);
    const ok = result !== null && result.ok && result.persisted;
    setFailed((now) => {
      const { [key]: _dropped, ...rest } = now;
      return ok ? rest : { ...rest, [key]: value };
    });
    return ok;
  };
  const failure = (key: string) =>
    Object.hasOwn(failed, key) ? (
      <span className="row row--8">
        <span>{tt('save.failed')}</span>
        <Button size="sm" variant="tertiary" label={tt('common.retry')} onClick={() => save(key, failed[key])} />
      </span>
    ) : undefined;
  const view = notificationPermissionView(permission, channelOf(app, ui.platform));
  const dueDesc = ui.platform === 'web' || view.unavailable ? 'set.notif.dueWeb' : 'set.notif.dueDesk';
  return (
    <>
      <SettingsBlock title={tt('set.notif.remindTitle')}>
        <SettingsToggleRow rowId="due" target={target === 'due'} label={tt('set.notif.due')} desc={tt(dueDesc)}
          checked={dueOn} onCheckedChange={(on) => save('dueReminders', on)} error={failure('dueReminders')} />
        <ReminderTimeRow stored={allDayReminderTimeOf(prefs)} disabled={!dueOn} target={target === 'allDayAt'}
          onSave={(time) => save('allDayReminderTime', time)}
          onUnreadable={() => void app.feedback.error({ key: 'admin.err.generic' })} />
        {failure('allDayReminderTime') ? <InlineMessage tone="error">{failure('allDayReminderTime')}</InlineMessage> : null}
        <SettingsToggleRow rowId="notifyFocus" target={target === 'notifyFocus'} label={tt('set.notif.focus')} desc={tt('set.notif.focusDesc')}
          checked={dueOn && prefs.notifyFocus === true} disabled={!dueOn} onCheckedChange={(on) => save('notifyFocus', on)}
          error={failure('notifyFocus')} />
        <SettingsToggleRow rowId="notifyIdle" target={target === 'notifyIdle'} label={tt('set.notif.idle')} desc={tt('set.notif.idleDesc')}
          checked={dueOn && prefs.notifyIdle === true} disabled={!dueOn} onCheckedChange={(on) => save('notifyIdle', on)}
          error={failure('notifyIdle')} />
      </SettingsBlock>
      <SettingsBlock title={tt('set.notif.systemTitle')}>
        <SettingsRow rowId="perm" target={target === 'perm'} label={tt('set.notif.perm')} desc={tt(view.desc)} unavailable={view.unavailable}>
          <Badge tone={view.badgeTone ?? undefined} icon={view.badgeIcon}>{tt(view.badge)}</Badge>
        </SettingsRow>
      </SettingsBlock>
    </>
  );
}
