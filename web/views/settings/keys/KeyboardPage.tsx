// The keyboard settings: single-key shortcuts, the capture hotkey and the
// list of every shortcut.
import { useApp, useI18n } from '../../../app/AppRoot';
import { Callout } from '../../../ui/feedback/Banner';
import { Button } from '../../../ui/kit/Button';
import { Keycaps } from '../../../ui/kit/Keycaps';
import { SettingsRow, SettingsToggleRow } from '../../../ui/kit/SettingsRow';
import { usePrefs } from '../../../ui/shell/app-hooks';
import { saveSettingWithRetry } from '../save-setting';
import { SettingsBlock } from '../settings-block';
import { useSettingsTarget } from '../settings-target';
import { HotkeyRow } from './HotkeyRow';

export function KeyboardPage() {
  const app = useApp();
  const { tt, t } = useI18n();
  const prefs = usePrefs(app);
  const target = useSettingsTarget();
  return (
    <>
      <SettingsBlock title={tt('set.keys.typeTitle')}>
        <SettingsToggleRow rowId="singleKey" target={target === 'singleKey'} label={tt('set.keys.single')}
          desc={t('set.keys.singleDesc', { a: <Keycaps combo="C" />, b: <Keycaps combo="?" /> })}
          checked={prefs.singleKey === true} onCheckedChange={(on) => void saveSettingWithRetry(app, 'singleKey', on)} />
        <HotkeyRow stored={String(prefs.hotkey)} target={target === 'hotkey'} />
        <SettingsRow rowId="allKeys" target={target === 'allKeys'} label={tt('set.keys.all')} desc={tt('set.keys.allDesc')}>
          <Button size="sm" label={tt('set.keys.view')} onClick={() => app.ui.patch({ overlay: { type: 'shortcuts' } })} />
        </SettingsRow>
      </SettingsBlock>
      <Callout tone="neutral" icon="tool.shortcuts" role="note">{tt('keys.layoutNote')}</Callout>
    </>
  );
}
