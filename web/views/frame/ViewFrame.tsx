// The frame every template view is drawn in: header, summary, actions and the
// body state; `ViewFrame` is the same frame with an empty body.
import type { ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { useDelayedBusy } from '../../ui/kit/delayed-busy';
import { Skeleton, SkeletonRows } from '../../ui/kit/Skeleton';
import { EmptyState } from '../../ui/kit/structure';
import { PageHeader } from '../../ui/kit/heads';
import type { Params } from '../../i18n/types';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { ScrollBody } from './ScrollBody';
import { openViewOptions } from './ViewOptionsPopover';
import { bodyStateOf, defaultPopulation, summaryCount, type BodyState, type Population, type ReadStatus } from './body-state';

export type ViewHostProps = {
  readonly view: string;
  readonly read?: ReadStatus;
  readonly population?: Population;
  readonly summary?: { readonly text: ReactNode } | { readonly countKey: string; readonly n: number };
  readonly standardActions?: { readonly addArg?: string; readonly onAdd?: () => void };
  readonly actions?: (state: BodyState) => ReactNode;
  readonly surface?: boolean;
  /** A strip under the header (the calendar's range and steps). */
  readonly toolbar?: ReactNode;
  readonly bodyCls?: string;
  /** The view's own empty state, in place of the generic one. */
  readonly empty?: ReactNode;
  /** Wraps the empty and scoped-empty messages (a calendar draws its grid under them). */
  readonly frame?: (message: ReactNode) => ReactNode;
  readonly skeleton?: ReactNode;
  /** Opens the view's options from the View button; by default the popover of the view id. */
  readonly onViewOptions?: () => void;
  readonly children?: ReactNode;
};

function useScopeProject() {
  const app = useApp();
  const ui = useUiState(app);
  const { model } = useReadModelState(app);
  const project = ui.scope === null ? undefined : model.projects.find((p) => p.project.id === ui.scope);
  return { app, model, project, scope: ui.scope };
}

export function ViewHost(p: ViewHostProps) {
  const { tt } = useI18n();
  const { app, model, project, scope } = useScopeProject();
  const read = p.read ?? { status: 'ready' };
  const skeletonDue = useDelayedBusy(read.status === 'pending', 'view');
  const state = bodyStateOf({
    scopeLocked: project?.hidden === true, read, skeletonDue,
    population: p.population ?? defaultPopulation(model, scope), hidesAll: false,
  });
  const onAdd = p.standardActions?.onAdd
    ?? (() => app.ui.patch({ overlay: { type: 'quickCapture', preset: p.standardActions?.addArg ?? null } }));
  const addButton = <Button variant="primary" icon="act.add" label={tt('top.addTask')} act="quickCapture" onClick={onAdd} />;
  return (
    <section className={p.surface === false ? 'view' : 'view surface'} aria-labelledby={`view-title-${p.view}`}>
      <PageHeader
        title={tt(`nav.${p.view}`)} titleId={`view-title-${p.view}`} scope={false}
        sub={summaryOf(p.summary, state, tt)}
        actions={p.standardActions ? (
          <>
            {addButton}
            <Button id="anchor-viewopts" label={tt('common.view')} icon="tool.viewOptions" popup="dialog"
              act="viewOptions" onClick={p.onViewOptions ?? (() => openViewOptions(app, p.view))} />
          </>
        ) : p.actions?.(state)} />
      {p.toolbar}
      <ScrollBody className={p.bodyCls ? `view-body ${p.bodyCls}` : 'view-body view-body--pad'}>
        <Body state={state} read={read} projectName={project?.project.name ?? ''} onAdd={p.standardActions ? addButton : null}
          showAll={() => app.router.setScope(undefined)} own={p}>{p.children}</Body>
      </ScrollBody>
    </section>
  );
}

function summaryOf(summary: ViewHostProps['summary'], state: BodyState, tt: (key: string, params?: Params) => string): ReactNode {
  if (!summary) return null;
  if ('text' in summary) return summary.text;
  const n = summaryCount(state, summary.n);
  if (n === null) return null;
  return n === 'skeleton' ? <Skeleton /> : tt(summary.countKey, { n });
}

type BodyProps = {
  readonly state: BodyState;
  readonly read: ReadStatus;
  readonly projectName: string;
  readonly onAdd: ReactNode;
  readonly showAll: () => void;
  readonly own?: Pick<ViewHostProps, 'empty' | 'frame' | 'skeleton'>;
  readonly children?: ReactNode;
};

function Body(p: BodyProps) {
  const message = messageOf(p);
  const frame = p.own?.frame;
  return frame && (p.state === 'empty' || p.state === 'scopedEmpty') ? <>{frame(message)}</> : <>{message}</>;
}

function messageOf(p: BodyProps) {
  const { tt } = useI18n();
  const showAll = <Button label={tt('scope.showAll')} onClick={p.showAll} />;
  switch (p.state) {
    case 'lockedScope':
      return <EmptyState icon="sec.lock" title={tt('view.lockedScopeTitle', { project: p.projectName })} body={tt('view.lockedScopeBody')} actions={showAll} />;
    case 'error':
      return <EmptyState variant="error" title={tt('view.errorTitle')} body={tt('view.errorBody')}
        actions={<Button variant="primary" icon="act.retry" label={tt('common.retry')} onClick={() => p.read.retry?.()} />} />;
    case 'loading':
      return <div role="status" aria-busy="true" aria-label={tt('common.loading')}>{p.own?.skeleton ?? <SkeletonRows count={8} />}</div>;
    case 'pending':
      return <div role="status" aria-busy="true" aria-label={tt('common.loading')} />;
    case 'empty':
      if (p.own?.empty) return <>{p.own.empty}</>;
      return <EmptyState title={tt('view.emptyTitle')} body={tt('view.emptyBody')} actions={p.onAdd} />;
    case 'scopedEmpty':
      return <EmptyState title={tt('scope.emptyScoped', { project: p.projectName })} body={tt('empty.scopedBody')} actions={showAll} />;
    case 'filteredEmpty':
      return <EmptyState variant="filtered" title={tt('act.emptyFiltered')} body={tt('act.emptyFilteredBody')} />;
    case 'content':
      return <>{p.children}</>;
  }
}

const TEMPLATE_VIEWS = ['upcoming', 'calendar', 'board', 'timeline', 'matrix', 'dashboard', 'activity'] as const;

export function isTemplateView(view: string): view is (typeof TEMPLATE_VIEWS)[number] {
  return (TEMPLATE_VIEWS as readonly string[]).includes(view);
}

/** A template view's frame with an empty body, shown while the view itself is not there. */
export function ViewFrame({ view, loading }: { readonly view: string; readonly loading: boolean }) {
  const { tt } = useI18n();
  const { model, project, scope } = useScopeProject();
  if (!isTemplateView(view)) throw new Error(`unknown template view ${view}`);
  const read: ReadStatus = { status: loading ? 'pending' : 'ready' };
  switch (view) {
    case 'upcoming':
      return <ViewHost view={view} read={read} standardActions={{ addArg: 'today' }}
        summary={{ countKey: 'ws.openN', n: openCount(model, project?.listIds ?? null, scope) }} />;
    case 'calendar':
    case 'matrix':
      return <ViewHost view={view} read={read} standardActions={{}} />;
    case 'board':
      return <ViewHost view={view} read={read} standardActions={{}} surface={false} />;
    case 'timeline':
      return <ViewHost view={view} read={read} standardActions={{}} summary={{ text: tt('tl.sub') }} />;
    case 'activity':
      return <ViewHost view={view} read={read} summary={{ text: tt('act.sub') }} />;
    case 'dashboard':
      return <ViewHost view={view} read={read} />;
  }
}

type OpenCountModel = { readonly tasks: readonly { readonly task: { readonly status: string; readonly parentId?: string | null; readonly dueDate: string | null; readonly listId: string } }[] };

/** Open tasks in scope, leaving out subtasks that have no due date. */
export function openCount(model: OpenCountModel, scopeLists: readonly string[] | null, scope: string | null): number {
  const inScope = scope === null ? null : new Set(scopeLists ?? []);
  return model.tasks.filter(({ task }) =>
    task.status !== 'done' && !(task.parentId && task.dueDate === null) && (inScope === null || inScope.has(task.listId))).length;
}
