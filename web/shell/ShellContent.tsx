// The main area by route: the not-found page, the registry's pages and views,
// the views' empty frames, and a plain page for places whose screens are still to come;
// under it, the running timer's strip.
import { useApp, useI18n } from '../app/AppRoot';
import type { Route } from '../app/routing/route';
import { destinationOfView } from '../app/routing/route-table';
import { PageHeader } from '../ui/kit/heads';
import { useReadModelState, useUiState } from '../ui/shell/app-hooks';
import { ViewFrame } from '../views/frame/ViewFrame';
import { TimerBar } from '../views/timer/TimerBar';
import { ViewBoundary } from './crash/boundaries';
import { SectionCrash } from './crash/SectionCrash';
import { NotFoundPage } from './NotFoundPage';
import { componentRegistry, RegistrySlot, ViewSkeleton, type ComponentRegistry, type Member } from './registry/component-registry';
import { contentOf, type ContentChoice } from './registry/content-route';
import { shareEndedReasonsOf } from '../sync/share/share-ended-reasons';
import { WorkspaceBody } from '../views/workspace/WorkspaceBody';

function PlainPage({ titleKey }: { readonly titleKey: string }) {
  const { tt } = useI18n();
  return (
    <section className="view">
      <PageHeader title={tt(titleKey)} scope={false} />
    </section>
  );
}

/** The list page's place while its page is not built: the list's name as its header. */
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

const nameKeyOf = (view: string) => destinationOfView(view as never)?.nameKey ?? 'app.name';

/** A page member in its suspense boundary, or the stand-in while it is not built. */
function page(member: Member | null, standIn: React.ReactNode, props?: Readonly<Record<string, unknown>>) {
  return member ? <RegistrySlot member={member} props={props} fallback={<ViewSkeleton />} /> : standIn;
}

function bodyOf(choice: ContentChoice, registry: ComponentRegistry, parts: { readonly loading: boolean; readonly scope: string | null; readonly goUpcoming: () => void; readonly retry: () => void }) {
  switch (choice.kind) {
    case 'notFound':
      return <NotFoundPage onGoUpcoming={parts.goUpcoming} />;
    case 'templates':
      return page(registry.templates.TemplatesPage, <PlainPage titleKey={nameKeyOf('templates')} />);
    case 'sharing':
      return page(registry.settings.SharingPage, <PlainPage titleKey={nameKeyOf('sharing')} />);
    case 'sectionCrash':
      return <SectionCrash error={new Error('section')} info={null} panel={false} onRetry={parts.retry} />;
    case 'settings':
      return page(registry.settings.SettingsShell, <PlainPage titleKey="nav.settings" />, { section: choice.section });
    case 'list':
      return <WorkspaceBody page={page(registry.workspace.ListPage, <WorkspacePagePlaceholder list={choice.listId} />, { listId: choice.listId, scope: parts.scope })} />;
    case 'results':
      return <WorkspaceBody page={choice.smart === undefined
        ? page(registry.workspace.ResultsPage, <WorkspacePagePlaceholder list="all" />)
        : page(registry.workspace.SmartListPage, <WorkspacePagePlaceholder list="all" />, { smart: choice.smart })} />;
    case 'view':
      return page(registry.views[choice.member], <ViewFrame view={choice.view} loading={parts.loading} />);
    case 'frame':
      return <ViewFrame view={choice.view} loading={parts.loading} />;
    case 'page':
      return <PlainPage titleKey={nameKeyOf(choice.view)} />;
  }
}

export function ShellContent({ registry = componentRegistry }: { readonly registry?: ComponentRegistry }) {
  const app = useApp();
  const ui = useUiState(app);
  const rm = useReadModelState(app);
  const route: Route = app.router.current;
  const lists = rm.model.lists;
  const choice = contentOf(route, {
    crash: ui.crash,
    listExists: (id) => !rm.loaded || lists.some((entry) => entry.list.id === id),
    listEnded: (id) => shareEndedReasonsOf(app).has(id),
  });
  const list = typeof ui.route.list === 'string' ? ui.route.list : '';
  const body = bodyOf(choice, registry, {
    loading: !rm.loaded,
    scope: ui.scope ?? null,
    goUpcoming: () => app.router.navigate({ view: 'upcoming' }),
    retry: () => app.ui.patch({ crash: undefined }),
  });
  return (
    <>
      <ViewBoundary viewKey={`${String(ui.route.view)}:${list}`}>{body}</ViewBoundary>
      <TimerBar />
    </>
  );
}
