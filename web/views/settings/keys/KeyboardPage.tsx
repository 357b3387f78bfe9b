// The keyboard settings: single-key shortcuts, the capture hotkey and the
// list of every shortcut.
import { useApp, useI18n } from '../../../app/AppRoot';
import { Callout } from '../../../ui/feedback/Banner';
import { Button } from '../../../ui/kit/Button';
import { useKeycapEnv } from '../../../ui/kit/env';
import { SettingsRow, SettingsToggleRow } from '../../../ui/kit/SettingsRow';
import { usePrefs } from '../../../ui/shell/app-hooks';
import { saveSettingWithRetry } from '../save-setting';
import { keycapParts } from '../keycap-parts';
import { SettingsBlock } from '../settings-block';
import { useSettingsTarget } from '../settings-target';
import { HotkeyRow } from './HotkeyRow';

export function KeyboardPage() {
  const app = useApp();
  const i18n = useI18n();
  const { tt, t } = i18n;
  const { os } = useKeycapEnv();
  const prefs = usePrefs(app);
  const target = useSettingsTarget();
  return (
    <>
      <SettingsBlock title={tt('set.keys.typeTitle')}>
        <SettingsToggleRow rowId="singleKey" target={target === 'singleKey'} label={tt('set.keys.single')}
          desc={t('set.keys.singleDesc', { a: keycapParts(i18n, 'C', os), b: keycapParts(i18n, '?', os) })}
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
