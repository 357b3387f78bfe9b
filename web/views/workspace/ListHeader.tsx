// The list page's header: where the list sits, its title with sharing and
// actions, and the counts of the whole list.
import { useApp, useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { Badge, ColourDot, UserText } from '../../ui/kit/badges';
import { Breadcrumb, type CrumbItem } from '../../ui/kit/heads';
import { IconButton } from '../../ui/kit/IconButton';
import { Button } from '../../ui/kit/Button';
import { colourSlot } from '../models/colour-slot';
import type { ListPageModel } from './use-list-page';

type ListKind = Extract<ListPageModel, { kind: 'list' }>;
type HeadKind = Pick<ListKind, 'listId' | 'title' | 'slot'> & { readonly scope: { readonly id: string; readonly name: string } | null };

export function ListCrumbs({ page }: { readonly page: HeadKind }) {
  const app = useApp();
  const { tt } = useI18n();
  const first: CrumbItem = page.scope
    ? { kind: 'button', label: page.scope.name, act: 'setScope', arg: page.scope.id }
    : { kind: 'button', label: tt('scope.all'), act: 'setScope', onClick: () => app.router.setScope(undefined) };
  return <Breadcrumb ariaLabel={tt('ws.breadcrumb')} items={[first, { kind: 'current', label: page.title }]} />;
}

/** The list's colour and title, the page's heading. */
export function ListTitle({ page }: { readonly page: Pick<ListKind, 'title' | 'slot'> }) {
  return (
    <>
      <ColourDot slot={colourSlot(page.slot)} />
      <h1 className="page-header__title t-title" id="ws-list-title" tabIndex={-1}><UserText>{page.title}</UserText></h1>
    </>
  );
}

function Counts({ counts }: { readonly counts: ListKind['counts'] }) {
  const { tt } = useI18n();
  const parts = [tt('ws.openN', { n: counts.open }), tt('ws.doneN', { n: counts.done })];
  if (counts.points > 0) parts.push(tt('ws.ptsOpen', { n: counts.points }));
  return <div className="ws-counts" data-tip={tt('ws.countsTip', { effortDefault: K.effortDefault })}>{parts.join(' · ')}</div>;
}

export function ListHeader({ page, onMore }: { readonly page: ListKind; readonly onMore: () => void }) {
  const { tt } = useI18n();
  const viewer = page.role === 'viewer';
  return (
    <header className="ws-list__head page-header">
      <ListCrumbs page={page} />
      <div className="page-header__row">
        <ListTitle page={page} />
        {page.shared ? <Badge tone="info">{tt(`share.role.${page.role}`)}</Badge> : null}
        {page.shared && !viewer ? <Button variant="secondary" size="sm" label={tt('share.share')} act="shareList" arg={page.listId} /> : null}
        <IconButton id="anchor-list-more" icon="act.more" label={tt('ws.listActions', { name: page.title })} popup="menu"
          act="listMenu" arg={page.listId} onClick={onMore} />
      </div>
      <Counts counts={page.counts} />
    </header>
  );
}
