// The appearance section: the theme grid with its detail callout, mode and
// accent, and the display rows. Every change goes through the settings service.
import { useSyncExternalStore } from 'react';
import { themes as themeCatalogue, type ThemeSpec } from '../../../../assets/theme/catalogue';
import { useApp, useI18n } from '../../../app/AppRoot';
import { Callout } from '../../../ui/feedback/Banner';
import { Segmented } from '../../../ui/kit/ChoiceGroup';
import { Keycaps } from '../../../ui/kit/Keycaps';
import { SettingsRow, SettingsToggleRow } from '../../../ui/kit/SettingsRow';
import { usePrefs, useUiState } from '../../../ui/shell/app-hooks';
import { saveWithRetry } from '../save-setting';
import { SettingsBlock } from '../SettingsBlock';
import type { SectionProps } from '../section-props';
import { useSettingsTarget } from '../settings-target';
import { effectiveMode, shownAccent, themeDetail, type Scheme } from './appearance-model';
import { ModeAccentPicker } from './ModeAccentPicker';
import { ThemeGrid } from './ThemeGrid';

function useOsScheme(): Scheme {
  const app = useApp();
  const os = app.platform.osPrefs;
  return useSyncExternalStore(os.subscribe, os.colorScheme);
}

function ThemeDetailCallout({ shown, current, reduceTransparency }: { readonly shown: ThemeSpec; readonly current: string; readonly reduceTransparency: boolean }) {
  const { tt, lang, isolateLtr } = useI18n();
  const name = (pair: readonly [string, string]) => pair[lang === 'ar' ? 1 : 0];
  const d = themeDetail(shown, current, reduceTransparency, name);
  return (
    <Callout tone="neutral" icon={d.previewing ? 'tool.show' : 'tool.appearance'} title={tt(d.title.key, d.title.params)} role="status">
      <span className="set-theme-blurb">{name(shown.blurb)}</span>
      <span className="set-theme-meta">
        {tt('set.theme.fonts', { font: isolateLtr(shown.font) })} · {tt(d.modes.key, d.modes.params)} · {tt(d.accents.key, d.accents.params)}
      </span>
      {d.previewing ? <span className="set-theme-hint">{tt('set.theme.pressToUse', { key: 'Space' })}</span> : null}
      {d.solidFallback ? <span className="set-theme-hint">{tt('set.theme.solidFallback')}</span> : null}
    </Callout>
  );
}

function DisplayRows() {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  const target = useSettingsTarget();
  const a = app.settings.appearance;
  return (
    <div className="settings-group" data-row="display">
      <SettingsRow rowId="density" target={target === 'density'} label={tt('set.density.label')} desc={tt('set.density.desc')}>
        <Segmented label={tt('set.density.label')} act="cfgSet" value={prefs.density === 'compact' ? 'compact' : 'comfortable'}
          options={[{ value: 'comfortable', label: tt('set.density.comfortable') }, { value: 'compact', label: tt('set.density.compact') }]}
          onValueChange={(v) => void saveWithRetry(app, () => a.setDensity(v))} />
      </SettingsRow>
      <SettingsToggleRow rowId="motion" target={target === 'motion'} label={tt('set.motion.label')} desc={tt('set.motion.desc')}
        checked={prefs.reduceMotion === true} act="cfgToggle" arg="motion" rowToggle
        onCheckedChange={(on) => void saveWithRetry(app, () => a.setReduceMotion(on))} />
      <SettingsToggleRow rowId="transparency" target={target === 'transparency'} label={tt('set.transp.label')} desc={tt('set.transp.desc')}
        checked={prefs.reduceTransparency === true} act="cfgToggle" arg="transparency" rowToggle
        onCheckedChange={(on) => void saveWithRetry(app, () => a.setReduceTransparency(on))} />
      <SettingsRow rowId="textSize" target={target === 'textSize'} label={tt('set.textSize.label')} desc={tt('set.textSize.desc')}>
        <Keycaps combo={['Mod+=', 'Mod+-', 'Mod+0']} />
      </SettingsRow>
    </div>
  );
}

export function Section(_props: SectionProps) {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  const focused = useUiState(app).setThemeFocus ?? '';
  const scheme = effectiveMode(prefs.mode, useOsScheme());
  const themes = themeCatalogue;
  const current = themes.find((t) => t.id === prefs.theme) ?? themes.find((t) => t.default) ?? (themes[0] as ThemeSpec);
  const shown = themes.find((t) => t.id === focused) ?? current;
  const reduceTransparency = prefs.reduceTransparency === true;
  const choose = (id: string) => {
    app.ui.patch({ setThemeFocus: '' });
    saveWithRetry(app, () => app.settings.appearance.setTheme(id));
  };
  return (
    <>
      <SettingsBlock id="theme" rowId="theme" title={tt('set.theme.title')} caption={tt('set.theme.caption')}>
        <ThemeGrid
          themes={themes} current={current.id} focused={focused} mode={scheme} accent={shownAccent(current, prefs.accentByTheme)}
          reduceTransparency={reduceTransparency} onPreview={(id) => app.ui.patch({ setThemeFocus: id })} onChoose={choose}
        />
        <ThemeDetailCallout shown={shown} current={current.id} reduceTransparency={reduceTransparency} />
      </SettingsBlock>
      <SettingsBlock id="modeacc" title={tt('set.modeAccent.title')}>
        <ModeAccentPicker theme={current} mode={String(prefs.mode)} scheme={scheme} accentByTheme={prefs.accentByTheme} />
      </SettingsBlock>
      <SettingsBlock id="display" title={tt('set.display.title')}>
        <DisplayRows />
      </SettingsBlock>
    </>
  );
}
