// One section's page: the back button, title, "Saved" status and
// description, then the section's own body once its module has loaded.
import { Suspense } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { sourceDisplayLabel } from '../../sources/source-registry';
import { destinationOfView } from '../../app/routing/route-table';
import type { SettingsSection, View } from '../../app/routing/route';
import { Button } from '../../ui/kit/Button';
import { useUiState } from '../../ui/shell/app-hooks';
import { closeSettings } from './settings-actions';
import { sectionHeaderOf, type TextRef } from './settings-registry';
import { sectionComponent } from './settings-sections';
import { SaveStatusPill, useSavedFlash } from './saved-flash';

type Tt = (key: string, params?: Readonly<Record<string, string>>) => string;

const textOf = (tt: Tt, ref: TextRef): string =>
  tt(ref.key, Object.fromEntries(Object.entries(ref.params ?? {}).map(([k, v]) => [k, typeof v === 'string' ? v : textOf(tt, v)])));

function BackButton() {
  const app = useApp();
  const { tt } = useI18n();
  const from = useUiState(app).setFrom;
  const name = from ? destinationOfView(from as View)?.nameKey : undefined;
  if (!name) return null;
  return (
    <Button variant="tertiary" size="sm" icon="nav.back" label={tt('set.backTo', { view: tt(name) })} tip={tt('set.backTip')}
      act="closeSettings" cls="set-back" onClick={() => closeSettings(app)} />
  );
}

export function SectionPage({ section }: { readonly section: SettingsSection }) {
  const app = useApp();
  const { tt } = useI18n();
  const saved = useSavedFlash(app);
  const { kind, label, url, accounts } = app.source;
  const head = sectionHeaderOf(section, { kind, name: sourceDisplayLabel(label ?? '', url ?? null), hasAccounts: accounts !== false });
  const Body = sectionComponent(section);
  return (
    <div className={head.wide ? 'settings-page settings-page--wide' : 'settings-page'} data-section={section}>
      <header className="set-page-head">
        <BackButton />
        <div className="set-head">
          <h1 id="set-page-title" className="t-title" tabIndex={-1}>{tt(head.title)}</h1>
          {saved ? <SaveStatusPill /> : null}
        </div>
        <p className="set-head__desc">{textOf(tt, head.desc)}</p>
      </header>
      <Suspense fallback={null}>
        <Body section={section} />
      </Suspense>
    </div>
  );
}
