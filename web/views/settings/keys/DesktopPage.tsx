// The desktop app settings: what closing the window does, starting at login
// and the tray menu. They only write preferences; the tray and the
// lifecycle act on them.
import { useApp, useI18n } from '../../../app/AppRoot';
import { Badge } from '../../../ui/kit/badges';
import { Segmented } from '../../../ui/kit/ChoiceGroup';
import { useKeycapEnv } from '../../../ui/kit/env';
import { SettingsRow, SettingsToggleRow } from '../../../ui/kit/SettingsRow';
import { usePrefs } from '../../../ui/shell/app-hooks';
import { saveSettingWithRetry } from '../save-setting';
import { keycapParts } from '../keycap-parts';
import { SettingsBlock } from '../settings-block';
import { useSettingsTarget } from '../settings-target';

export function DesktopPage() {
  const app = useApp();
  const i18n = useI18n();
  const { tt, t } = i18n;
  const { os } = useKeycapEnv();
  const prefs = usePrefs(app);
  const target = useSettingsTarget();
  const close = prefs.closeToTray === 'quit' ? 'quit' : 'tray';
  const save = (key: string, value: unknown) => void saveSettingWithRetry(app, key, value);
  const closeDesc = close === 'tray' ? t('set.desk.trayDesc', { hotkey: keycapParts(i18n, String(prefs.hotkey), os) }) : tt('set.desk.quitDesc');
  return (
    <>
      <SettingsBlock title={tt('set.desk.windowTitle')}>
        <SettingsRow rowId="closeToTray" target={target === 'closeToTray'} label={tt('set.desk.close')} desc={closeDesc} stack>
          <Segmented label={tt('set.desk.close')} value={close} onValueChange={(v) => save('closeToTray', v)}
            options={[{ value: 'tray', label: tt('set.desk.tray') }, { value: 'quit', label: tt('set.desk.quit') }]} />
        </SettingsRow>
        <SettingsToggleRow rowId="autostart" target={target === 'autostart'} label={tt('set.desk.autostart')} desc={tt('set.desk.autostartDesc')}
          checked={prefs.autostart === true} onCheckedChange={(on) => save('autostart', on)} />
      </SettingsBlock>
      <SettingsBlock title={tt('set.desk.trayTitle')}>
        <SettingsRow rowId="trayMenu" label={tt('set.desk.trayMenu')} desc={tt('set.desk.trayMenuDesc')}>
          <Badge outline>{tt('top.addTask')}</Badge>
          <Badge outline>{tt('nav.compact')}</Badge>
          <Badge outline>{tt('set.desk.quitShort')}</Badge>
        </SettingsRow>
      </SettingsBlock>
    </>
  );
}
