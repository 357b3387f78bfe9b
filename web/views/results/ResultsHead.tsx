// The head of a results page: the breadcrumb, the title with its icon, the
// smart list's edit button and the counts line.
import { useApp, useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { Icon } from '../../ui/icon';
import { UserText } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { Breadcrumb, type CrumbItem } from '../../ui/kit/heads';
import { openSmartListBuilder } from '../smart/smart-builder-open';
import type { ResultsPageModel } from './results-model';

export type ShownResults = Exclude<ResultsPageModel, { kind: 'gone' }>;

function Counts({ counts, locked }: { readonly counts: ShownResults['head']['counts']; readonly locked: number }) {
  const app = useApp();
  const { tt } = useI18n();
  const parts = [tt('ws.openN', { n: counts.open }), tt('ws.doneN', { n: counts.done })];
  if (counts.points > 0) parts.push(tt('ws.ptsOpen', { n: counts.points }));
  return (
    <div className="ws-counts" data-tip={tt('ws.countsTip', { effortDefault: K.effortDefault })}>
      {parts.join(' · ')}
      {locked > 0 ? <> · {tt('lock.notShownN', { n: locked })}{' '}
        <Button variant="link" size="sm" label={tt('lock.unlockMore')} act="unlock" onClick={() => app.ui.patch({ overlay: { type: 'unlock' } })} /></> : null}
    </div>
  );
}

/** The page title: "All lists" or the smart list's name. */
export function resultsTitle(page: ShownResults, tt: (key: string) => string): string {
  return page.head.kind === 'smart' ? page.head.name : tt('ws.allLists');
}

export function ResultsHead({ page, smart, scopeName }: { readonly page: ShownResults; readonly smart?: string; readonly scopeName: string | null }) {
  const app = useApp();
  const { tt } = useI18n();
  const title = resultsTitle(page, tt);
  const first: CrumbItem = { kind: 'button', label: scopeName ?? tt('scope.all'), act: 'setScope', onClick: () => app.router.setScope(undefined) };
  return (
    <header className="ws-list__head page-header">
      <Breadcrumb ariaLabel={tt('ws.breadcrumb')} items={[first, { kind: 'current', label: title }]} />
      <div className="page-header__row">
        <Icon name={smart === undefined ? 'obj.list' : 'obj.smartList'} />
        <h1 className="page-header__title t-title" id="ws-list-title" tabIndex={-1}><UserText>{title}</UserText></h1>
        {smart === undefined ? null : (
          <Button variant="secondary" size="sm" icon="act.edit" label={tt('ws.editSmart')} act="editSmart" arg={smart} onClick={() => openSmartListBuilder(app, smart)} />
        )}
      </div>
      <Counts counts={page.head.counts} locked={page.head.lockedExcluded} />
    </header>
  );
}
