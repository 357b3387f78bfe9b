// The main area by route: the not-found page, the views' frames, and a plain
// page for the places whose screens are still to come.
import { useApp, useI18n } from '../app/AppRoot';
import { destinationOfView } from '../app/route-table';
import { useReadModelState, useUiState } from '../ui/shell/app-hooks';
import { isTemplateView, ViewFrame } from '../views/frame/ViewFrame';
import { ViewBoundary } from './crash/boundaries';
import { NotFoundPage } from './NotFoundPage';
import { PageHeader } from '../ui/kit/heads';
import { WorkspaceBody } from '../views/workspace/WorkspaceBody';
import { ListPage } from '../views/workspace/ListPage';

function PlainPage({ titleKey }: { readonly titleKey: string }) {
  const { tt } = useI18n();
  return (
    <section className="view">
      <PageHeader title={tt(titleKey)} scope={false} />
    </section>
  );
}

/** The list page's place until the page itself lands: the list's name as its header. */
function WorkspacePagePlaceholder({ list }: { readonly list: string }) {
  const app = useApp();
  const { tt } = useI18n();
  const rm = useReadModelState(app);
  const title = rm.model.lists.find((l) => l.list.id === list)?.list.title ?? tt('ws.allLists');
  return (
    <section className="ws-list view">
      <div className="ws-list__head"><PageHeader title={title} scope={false} /></div>
    </section>
  );
}

export function ShellContent() {
  const app = useApp();
  const ui = useUiState(app);
  const rm = useReadModelState(app);
  const view = String(ui.route.view ?? 'upcoming');
  const list = typeof ui.route.list === 'string' ? ui.route.list : '';
  let body;
  if (view === 'notFound') body = <NotFoundPage onGoUpcoming={() => app.router.navigate({ view: 'upcoming' })} />;
  else if (view === 'settings') body = <PlainPage titleKey="nav.settings" />;
  else if (view === 'workspace') {
    // A list that no longer exists shows "all".
    const known = list !== '' && list !== 'all' && rm.model.lists.some((l) => l.list.id === list);
    body = <WorkspaceBody page={known ? <ListPage listId={list} scope={ui.scope} /> : <WorkspacePagePlaceholder list="all" />} />;
  }
  else if (isTemplateView(view)) body = <ViewFrame view={view} loading={!rm.loaded} />;
  else body = <PlainPage titleKey={destinationOfView(view as never)?.nameKey ?? 'app.name'} />;
  return <ViewBoundary viewKey={`${view}:${list}`}>{body}</ViewBoundary>;
}
