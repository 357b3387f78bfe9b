// The focus settings: the focus session length and the timer's idle pause.
// Without the OS's idle time (this platform) the idle rows cannot change.
import { useApp, useI18n } from '../../../app/AppRoot';
import { focusLengthDefault, idleAfterDefault } from '../../../core/timer/focus-settings';
import { Callout } from '../../../ui/feedback/Banner';
import { SettingsToggleRow } from '../../../ui/kit/SettingsRow';
import { usePrefs } from '../../../ui/shell/app-hooks';
import { saveSettingWithRetry } from '../save-setting';
import { SettingsBlock } from '../settings-block';
import { useSettingsTarget } from '../settings-target';
import { RangeNumberRow } from './RangeNumberRow';

export function FocusPage() {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const prefs = usePrefs(app);
  const target = useSettingsTarget();
  const focus = focusLengthDefault();
  const idle = idleAfterDefault();
  const osIdle = app.platform.capabilities.osIdle;
  const range = (r: typeof focus) => ({ min: fmt.num(r.min), max: fmt.num(r.max) });
  const save = (key: string, value: unknown) => void saveSettingWithRetry(app, key, value);
  return (
    <>
      <SettingsBlock title={tt('set.focus.sessionTitle')}>
        <RangeNumberRow rowId="focusLen" target={target === 'focusLen'} label={tt('set.focus.len')} desc={tt('set.focus.lenDesc', range(focus))}
          range={focus} value={prefs.focusLen as number} onSave={(v) => save('focusLen', v)} />
      </SettingsBlock>
      <SettingsBlock title={tt('set.focus.idleTitle')}>
        <SettingsToggleRow rowId="idlePause" target={target === 'idlePause'} label={tt('set.focus.idle')} desc={tt('set.focus.idleDesc')}
          checked={prefs.idlePause === true} disabled={!osIdle} unavailable={!osIdle} onCheckedChange={(on) => save('idlePause', on)} />
        <RangeNumberRow rowId="idleMin" sub target={target === 'idleMin'} label={tt('set.focus.after')} desc={tt('set.focus.afterDesc', range(idle))}
          range={idle} value={prefs.idleAfter as number} disabled={!osIdle || prefs.idlePause !== true} unavailable={!osIdle}
          onSave={(v) => save('idleAfter', v)} />
      </SettingsBlock>
      <Callout tone="neutral" icon="fb.info" role="note">{tt('set.focus.hint')}</Callout>
    </>
  );
}
