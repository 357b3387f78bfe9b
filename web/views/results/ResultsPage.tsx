// The results page: every list's tasks ("All lists") or a smart list's
// matches, with the list tools, quick add, bulk selection and its bar.
import { useState, type KeyboardEvent, type MouseEvent } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { Icon } from '../../ui/icon';
import { UserText } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { Breadcrumb, type CrumbItem } from '../../ui/kit/heads';
import { SkeletonRows } from '../../ui/kit/Skeleton';
import { EmptyState } from '../../ui/kit/structure';
import { smartListStore } from '../../commands/smart-list-store';
import { WorkspaceQuickAdd } from '../capture/WorkspaceQuickAdd';
import { openSmartListBuilder } from '../smart/smart-builder-open';
import { ListPageMenus } from '../workspace/ListPageMenus';
import { clearListFilters, ListNotes, ListTools } from '../workspace/ListTools';
import { openList } from '../workspace/workspace-app';
import { clickKindOf, leaveSelectMode, pickRow } from './bulk-actions';
import { BulkTagsDialog } from './BulkTagsDialog';
import { ResultsGroups, ResultsTree } from './ResultsBody';
import type { ResultsPageModel } from './results-model';
import { toggledGroup } from './results-options';
import { SelectionBar } from './SelectionBar';
import { resultsOptionsStore, storeResultsPrefs, useResultsPage } from './use-results-page';
import { ScrollBody } from '../frame/ScrollBody';

type Shown = Exclude<ResultsPageModel, { kind: 'gone' }>;

function Counts({ counts, locked }: { readonly counts: Shown['head']['counts']; readonly locked: number }) {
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

function Header({ page, title, smart, scopeName }: { readonly page: Shown; readonly title: string; readonly smart?: string; readonly scopeName: string | null }) {
  const app = useApp();
  const { tt } = useI18n();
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

function Empty({ page, smart, onClear }: { readonly page: Shown; readonly smart?: string; readonly onClear: () => void }) {
  const app = useApp();
  const { tt } = useI18n();
  switch (page.empty) {
    case 'allDone':
      return <EmptyState variant="success" icon="act.check" title={tt('empty.allDoneTitle')} body={tt('empty.allDoneBody')} />;
    case 'filtered': {
      const searchOnly = page.searching && !page.filtering;
      return <EmptyState variant="filtered" icon="tool.filter" title={tt('empty.filteredTitle')} body={tt('empty.filteredBody')}
        actions={<Button variant="secondary" label={tt(searchOnly ? 'ws.clearSearch' : 'ws.clearFilters')} act="clearFilters" onClick={onClear} />} />;
    }
    case 'noMatch':
      return <EmptyState icon="obj.smartList" title={tt('smart.noMatchTitle')} body={tt('smart.noMatchBody')}
        actions={<Button variant="secondary" label={tt('ws.editSmart')} act="editSmart" onClick={() => openSmartListBuilder(app, smart)} />} />;
    case 'scoped': {
      const scope = app.readModel.get().projects.find((p) => p.project.id === app.ui.get().scope)?.project.name ?? '';
      return <EmptyState icon="obj.list" title={tt('scope.emptyScoped', { project: scope })} body={tt('empty.scopedBody')}
        actions={<Button variant="secondary" label={tt('scope.showAll')} act="setScope" onClick={() => app.router.setScope(undefined)} />} />;
    }
    default:
      return <EmptyState icon="obj.list" title={tt('empty.emptyListTitle')} body={tt('empty.emptyListBody')} />;
  }
}

function SmartState({ state }: { readonly state: 'loading' | 'failed' | 'gone' }) {
  const app = useApp();
  const { tt } = useI18n();
  if (state === 'loading') return <section className="ws-list" aria-busy="true"><div className="ws-list__body"><SkeletonRows count={5} /></div></section>;
  const failed = state === 'failed';
  return (
    <section className="ws-list">
      <EmptyState variant={failed ? 'error' : undefined} icon={failed ? 'fb.error' : 'obj.smartList'}
        title={tt(failed ? 'view.errorTitle' : 'smart.goneTitle')} body={tt(failed ? 'view.errorBody' : 'smart.goneBody')}
        actions={failed
          ? <Button variant="secondary" label={tt('common.retry')} act="retry" onClick={() => void smartListStore(app).load()} />
          : <Button variant="secondary" label={tt('ws.allLists')} act="openList" arg="all" onClick={() => openList(app, 'all')} />} />
    </section>
  );
}

export function ResultsPage({ smart }: { readonly smart?: string }) {
  const state = useResultsPage(smart);
  const { app, page, prefs, options, query, filter, smartState } = state;
  const { tt } = useI18n();
  const [text, setText] = useState('');
  const [shownFor, setShownFor] = useState(smart);
  if (shownFor !== smart) {
    setShownFor(smart);
    setText('');
  }
  if (smart !== undefined && !smartState.loaded) return <SmartState state={smartState.failed ? 'failed' : 'loading'} />;
  if (page.kind === 'gone') return <SmartState state="gone" />;
  const ui = app.ui.get();
  const drawn = page.drawnIds;
  const title = page.head.kind === 'smart' ? page.head.name : tt('ws.allLists');
  const clear = () => {
    setText('');
    clearListFilters(app);
  };
  const scopeName = state.scope === null ? null : (app.readModel.get().projects.find((p) => p.project.id === state.scope)?.project.name ?? null);
  const onClickCapture = (e: MouseEvent<HTMLElement>) => {
    const row = (e.target as Element).closest<HTMLElement>('[data-task-id]');
    const id = row?.dataset.taskId;
    if (!id) return;
    const kind = clickKindOf(e, { selectMode: ui.selectMode, pickedByClick: ui.pickedByClick === true });
    if (kind === 'none' || (kind === 'leave' && (e.target as Element).closest('button, input'))) return;
    e.preventDefault();
    e.stopPropagation();
    if (kind === 'leave') {
      leaveSelectMode(app, []);
      app.router.openTask(id);
    } else pickRow(app, id, kind === 'range', drawn, true);
  };
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (e.key !== 'Escape' || !app.ui.get().selectMode || app.ui.get().overlay !== null) return;
    e.preventDefault();
    e.stopPropagation();
    leaveSelectMode(app, drawn);
  };
  const doneCollapsed = !prefs.doneExpanded;
  const toggleDone = () => storeResultsPrefs(app, smart, { doneExpanded: !prefs.doneExpanded });
  const manual = page.kind === 'all' && page.reorderable && options.sort === 'manual';
  const qa = page.head.qaTarget;
  return (
    <section className="ws-list results-page" aria-labelledby="ws-list-title" onKeyDown={onKeyDown}>
      <Header page={page} title={title} smart={smart} scopeName={scopeName} />
      <ListTools listId={smart ?? 'all'} options={options} filter={filter} text={text} viewer={false} crossList
        layout={{ inMore: false, sortTight: false, desktop: true }} onText={setText}
        onToggleDone={() => storeResultsPrefs(app, smart, { hideDone: !options.hideDone })} />
      <SelectionBar drawn={drawn} />
      <ListNotes query={query} filter={filter} hiddenCount={page.hiddenCount} sorted={options.sort !== 'manual'} onClear={clear} />
      {qa === null ? null : <div className="ws-list__qa"><WorkspaceQuickAdd listId={qa.id} listName={qa.name} /></div>}
      <ScrollBody className="ws-list__body" onClickCapture={onClickCapture}>
        {page.empty !== null ? <Empty page={page} smart={smart} onClear={clear} />
          : page.body.kind === 'groups'
            ? <ResultsGroups groups={page.body.groups} drawn={drawn} manual={manual} doneCollapsed={doneCollapsed}
              onToggleGroup={(id) => storeResultsPrefs(app, smart, { collapsedGroups: toggledGroup(prefs.collapsedGroups, id) })} onDoneToggle={toggleDone} />
            : <ResultsTree listId={null} tree={page.body.tree} manual={false} drawn={drawn} doneCollapsed={doneCollapsed} onDoneToggle={toggleDone} />}
      </ScrollBody>
      <ListPageMenus listId={smart ?? 'all'} desktop store={resultsOptionsStore(app, smart)} crossList />
      <BulkTagsDialog drawn={drawn} />
    </section>
  );
}
