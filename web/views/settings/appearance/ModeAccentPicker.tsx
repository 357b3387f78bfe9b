// The mode and accent rows of the current theme.
import type { ThemeSpec } from '../../../../assets/theme/catalogue';
import { useApp, useI18n } from '../../../app/AppRoot';
import { ColourPicker } from '../../../ui/kit/ColourPicker';
import { Segmented } from '../../../ui/kit/ChoiceGroup';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { protoStyle } from '../../../ui/style/proto-style';
import { saveWithRetry } from '../save-setting';
import { useSettingsTarget } from '../settings-target';
import { modeDescription, shownAccent, type Scheme, type TextLine } from './appearance-model';

export type ModeAccentProps = {
  readonly theme: ThemeSpec;
  readonly mode: string;
  readonly scheme: Scheme;
  readonly accentByTheme: unknown;
};

const MODES = [['light', 'sys.light'], ['dark', 'sys.dark'], ['system', 'sys.system']] as const;

export function ModeAccentPicker({ theme, mode, scheme, accentByTheme }: ModeAccentProps) {
  const app = useApp();
  const { tt, lang } = useI18n();
  const target = useSettingsTarget();
  const name = (pair: readonly [string, string]) => pair[lang === 'ar' ? 1 : 0];
  const line = (l: TextLine) => tt(l.key, l.params);
  const accent = shownAccent(theme, accentByTheme);
  const modeValue = theme.darkOnly ? 'dark' : ['light', 'dark', 'system'].includes(mode) ? mode : 'system';
  return (
    <div className="settings-group">
      <SettingsRow rowId="mode" target={target === 'mode'} label={tt('set.mode.label')} desc={line(modeDescription(theme, name))}>
        <Segmented
          label={tt('set.mode.label')} act="cfgSet" value={modeValue} disabled={theme.darkOnly}
          options={MODES.map(([m, icon]) => ({ value: m, icon, label: tt(`mode.${m}`), disabled: theme.darkOnly }))}
          onValueChange={(m) => void saveWithRetry(app, () => app.settings.appearance.setMode(m))}
        />
      </SettingsRow>
      <SettingsRow
        rowId="accent" target={target === 'accent'} label={tt('set.accent.label')}
        desc={theme.accents.length > 0 ? tt('set.accent.desc', { theme: name(theme.name), n: theme.accents.length }) : tt('set.accent.fixed', { theme: name(theme.name) })}
      >
        {theme.accents.length > 0 ? (
          <>
            <ColourPicker
              kind="accent" value={accent} label={tt('set.accent.label')} fitTracks
              theme={{ id: theme.id, mode: scheme, accents: theme.accents.map((id) => ({ id, name: tt(`set.accent.${id}`) })) }}
              onValueChange={(a) => { if (a) saveWithRetry(app, () => app.settings.appearance.setAccent(a, theme.id)); }}
            />
            <span className="set-accent-name">{accent ? tt(`set.accent.${accent}`) : null}</span>
          </>
        ) : (
          <span className="swatch set-accent-fixed" role="img" aria-label={tt('set.accent.fixedAria', { theme: name(theme.name) })}
            data-theme={theme.id} data-mode={scheme} style={protoStyle('settings.ea2dc797')} />
        )}
      </SettingsRow>
    </div>
  );
}
