// The language and region section: language, digits, week start and date
// format, with a live preview. Values outside their lists show as the default.
import { messages as catalogue } from '../../../../assets/catalogue/messages';
import { useApp, useI18n } from '../../../app/AppRoot';
import { Icon } from '../../../ui/icon';
import { Segmented } from '../../../ui/kit/ChoiceGroup';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { usePrefs, useUiState } from '../../../ui/shell/app-hooks';
import { saveSettingWithRetry } from '../save-setting';
import { SettingsBlock } from '../SettingsBlock';
import type { SectionProps } from '../section-props';
import { useSettingsTarget } from '../settings-target';
import { DATE_ANCHOR, openDateMenu } from './DateFormatMenu';
import { dateFormats, digitIds, formatDateSample, oneOfOr, regionFirstDay, weekStartIds } from './format-preview';
import { FormatPreview } from './FormatPreview';

/** Each language named in itself, whatever the interface language. */
const ownName = (lang: 'en' | 'ar') => {
  const entry = catalogue[`brand.lockup.${lang}`];
  return String((lang === 'ar' ? entry?.[1] : entry?.[0]) ?? lang);
};

function DateFormatSelect({ format }: { readonly format: (typeof dateFormats)[number] }) {
  const app = useApp();
  const { tt, lang } = useI18n();
  const prefs = usePrefs(app);
  const open = useUiState(app).overlay?.menu === 'cfgDate';
  const env = { lang, digits: prefs.digits === 'arab' ? ('arab' as const) : ('latn' as const), region: app.settings.region() };
  return (
    <button type="button" id={DATE_ANCHOR} className="input select set-select" aria-haspopup="menu" aria-expanded={open ? 'true' : 'false'}
      aria-label={tt('set.date.label')} data-act="cfgDateMenu"
      onClick={() => (open ? app.ui.patch({ overlay: null }) : openDateMenu(app))}>
      <span className="select__value">{tt(`set.date.${format}`)} · <bdi className="num">{formatDateSample(format, env, app.platform.clock.now())}</bdi></span>
      <Icon name="act.select" size="xs" />
    </button>
  );
}

function RegionRows() {
  const app = useApp();
  const { tt, lang, fmt } = useI18n();
  const prefs = usePrefs(app);
  const target = useSettingsTarget();
  const region = app.settings.region();
  const save = (key: string) => (value: string) => void saveSettingWithRetry(app, key, value);
  return (
    <div className="settings-group">
      <SettingsRow rowId="digits" target={target === 'digits'} label={tt('set.digits.label')} desc={tt('set.digits.desc')}>
        <Segmented label={tt('set.digits.label')} act="cfgSet" value={oneOfOr(digitIds, prefs.digits)} onValueChange={save('digits')}
          options={[
            { value: 'latn', label: <><bdi className="num">123</bdi> {tt('set.digits.western')}</> },
            { value: 'arab', label: <><bdi className="num">١٢٣</bdi> {tt('set.digits.eastern')}</> },
          ]} />
      </SettingsRow>
      <SettingsRow rowId="weekStart" target={target === 'weekStart'} label={tt('set.week.label')} stack
        desc={tt('set.week.desc', { region: fmt.regionName(region) || region, day: fmt.weekdayName(regionFirstDay(lang, region)) })}>
        <Segmented label={tt('set.week.label')} act="cfgSet" value={oneOfOr(weekStartIds, prefs.weekStart)} onValueChange={save('weekStart')}
          options={weekStartIds.map((w) => ({ value: w, label: tt(`set.week.${w}`) }))} />
      </SettingsRow>
      <SettingsRow rowId="dateFormat" target={target === 'dateFormat'} label={tt('set.date.label')} desc={tt('set.date.desc')}>
        <DateFormatSelect format={oneOfOr(dateFormats, prefs.dateFormat)} />
      </SettingsRow>
    </div>
  );
}

export function Section(_props: SectionProps) {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  const target = useSettingsTarget();
  return (
    <>
      <SettingsBlock id="lang" title={tt('set.lang.title')}>
        <div className="settings-group">
          <SettingsRow rowId="language" target={target === 'language'} label={tt('set.lang.label')} desc={tt('set.lang.desc')}>
            <Segmented label={tt('set.lang.label')} act="cfgSet" value={prefs.language === 'ar' ? 'ar' : 'en'}
              onValueChange={(v) => void saveSettingWithRetry(app, 'language', v)}
              options={[{ value: 'en', label: <span lang="en" dir="ltr">{ownName('en')}</span> }, { value: 'ar', label: <span lang="ar" dir="rtl">{ownName('ar')}</span> }]} />
          </SettingsRow>
        </div>
      </SettingsBlock>
      <SettingsBlock id="region" title={tt('set.region.title')}>
        <RegionRows />
      </SettingsBlock>
      <SettingsBlock id="preview" title={tt('set.preview.title')}>
        <FormatPreview />
      </SettingsBlock>
    </>
  );
}
