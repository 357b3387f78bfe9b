// The content of each wizard step: language, look, data location and start.
import { useRef } from 'react';
import { themes } from '../../assets/theme/catalogue';
import { useApp, useI18n } from '../app/AppRoot';
import { usePrefs, useUiState } from '../ui/shell/app-hooks';
import { Button } from '../ui/kit/Button';
import { Segmented } from '../ui/kit/ChoiceGroup';
import { ChoiceCards } from './ChoiceCards';
import { ThemeGrid } from './ThemeGrid';
import { readLocation, readStart } from './onboarding-model';
import type { ServerAddressCheck } from './server-address-check';
import { ServerAddressField } from './ServerAddressField';

/** Sets a preference; answers whether it was written. */
type SetPref = (key: string, value: unknown) => boolean;

const TAGLINE = { en: 'Nivora gets it done', ar: 'نيفورا تُنجز المهام' } as const;
const NAME = { en: 'English', ar: 'العربية' } as const;

function LangSketch({ dir }: { readonly dir: 'ltr' | 'rtl' }) {
  return <span className="lang-sketch" dir={dir} aria-hidden="true"><i /><i /><i /></span>;
}

export function LanguageStep({ set }: { readonly set: SetPref }) {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  const option = (lang: 'en' | 'ar') => ({
    value: lang,
    tile: <LangSketch dir={lang === 'ar' ? 'rtl' : 'ltr'} />,
    label: <span className="ext-choice__lang" lang={lang}>{NAME[lang]}</span>,
    desc: <span lang={lang}>{TAGLINE[lang]}</span>,
  });
  return (
    <>
      <ChoiceCards label={tt('onb.step.language')} options={[option('en'), option('ar')]} value={String(prefs.language)}
        onChoose={(v) => set('language', v)} act="onbLanguage" />
      <p className="t-caption t-secondary">{tt('onb.language.region')}</p>
    </>
  );
}

export function LookStep({ set }: { readonly set: SetPref }) {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  const darkOnly = themes.find((t) => t.id === prefs.theme)?.darkOnly === true;
  const mode = darkOnly ? 'dark' : String(prefs.mode);
  const options = [
    { value: 'light', label: tt('mode.light'), disabled: darkOnly },
    { value: 'dark', label: tt('mode.dark') },
    { value: 'system', label: tt('mode.system') },
  ];
  const effective = mode === 'system' ? app.platform.osPrefs.colorScheme() : (mode as 'light' | 'dark');
  return (
    <>
      <div className="row" style={{ gap: 'var(--space-12)', alignItems: 'center' }}>
        <span className="t-label" id="onb-mode-label">{tt('app.mode')}</span>
        <Segmented labelledBy="onb-mode-label" options={options} value={mode} onValueChange={(v) => set('mode', v)} act="onbMode" />
        {darkOnly ? <span className="t-caption t-secondary">{tt('onb.look.darkOnly')}</span> : null}
      </div>
      <ThemeGrid chosen={String(prefs.theme)} mode={effective} onChoose={(theme, dark) => set('theme', theme) && (!dark || set('mode', 'dark'))} />
      <p className="t-caption t-secondary">{tt('onb.look.more')}</p>
    </>
  );
}

export function LocationStep({ check }: { readonly check: ServerAddressCheck }) {
  const app = useApp();
  const { tt } = useI18n();
  const location = readLocation(useUiState(app).onb?.location);
  const openedWith = useRef(location);
  const options = [
    { value: 'device', icon: 'data.device', label: tt('source.device'), desc: tt('source.deviceDesc') },
    {
      value: 'online', icon: 'data.online', label: tt('source.online'),
      desc: <>{tt('source.onlineDesc')} {tt('onb.location.onlineNext')}</>,
    },
    { value: 'server', icon: 'data.server', label: tt('onb.location.serverRow'), desc: tt('onb.location.server') },
  ];
  return (
    <>
      <ChoiceCards label={tt('onb.step.location')} options={options} value={location}
        onChoose={(v) => app.ui.patch({ onb: { ...app.ui.get().onb, location: readLocation(v) } })} act="onbLocation" />
      {location === 'server' ? <ServerAddressField check={check} focusOnOpen={openedWith.current === 'server'} /> : null}
      <p className="t-caption t-secondary">{tt('onb.location.hint')}</p>
    </>
  );
}

/** The start step's import row: the 1.x data when found, else a backup file. */
export type ImportRow = { readonly v1Found: boolean; readonly offered: boolean; readonly busy: boolean; readonly start: () => void };

function ImportLine({ row }: { readonly row: ImportRow }) {
  const { tt } = useI18n();
  if (!row.offered && !row.v1Found) return null;
  return (
    <p className="onb-import row">
      <span className="t-secondary">{tt(row.v1Found ? 'onb.importV1Hint' : 'onb.start.importHint')}</span>
      <Button variant="link" size="sm" icon="tool.import" label={tt(row.v1Found ? 'onb.importV1' : 'onb.start.import')} act="onbImport"
        busy={row.busy} onClick={row.start} />
    </p>
  );
}

export function StartStep({ importRow }: { readonly importRow: ImportRow }) {
  const app = useApp();
  const { tt } = useI18n();
  const start = readStart(useUiState(app).onb?.start);
  const options = [
    { value: 'empty', icon: 'obj.list', label: tt('onb.start.empty'), desc: tt('onb.start.emptyHint') },
    { value: 'sample', icon: 'obj.allProjects', label: tt('onb.start.sample'), desc: tt('onb.start.sampleHint') },
  ];
  return (
    <>
      <ChoiceCards label={tt('onb.step.start')} options={options} value={start}
        onChoose={(v) => app.ui.patch({ onb: { ...app.ui.get().onb, start: readStart(v) } })} act="onbStart" />
      <ImportLine row={importRow} />
    </>
  );
}
