// The results page: every list's tasks ("All lists") or a smart list's
// matches, with the list tools, quick add, bulk selection and its bar.
import { useState, type KeyboardEvent, type MouseEvent } from 'react';
import { ListPageMenus } from '../workspace/ListPageMenus';
import { clearListFilters, ListNotes, ListTools } from '../workspace/ListTools';
import { clickKindOf, leaveSelectMode, pickRow } from './bulk-actions';
import { BulkTagsDialog } from './BulkTagsDialog';
import { ResultsGroups, ResultsTree } from './ResultsBody';
import { ResultsHead } from './ResultsHead';
import { ResultsQuickAdd } from './ResultsQuickAdd';
import { ResultsEmpty, SmartPageState } from './ResultsStates';
import { toggledGroup } from './results-options';
import { SelectionBar } from './SelectionBar';
import { resultsOptionsStore, storeResultsPrefs, useResultsPage } from './use-results-page';
import { ScrollBody } from '../frame/ScrollBody';

export function ResultsPage({ smart }: { readonly smart?: string }) {
  const state = useResultsPage(smart);
  const { app, page, prefs, options, query, filter, smartState } = state;
  const [text, setText] = useState('');
  const [shownFor, setShownFor] = useState(smart);
  if (shownFor !== smart) {
    setShownFor(smart);
    setText('');
  }
  if (smart !== undefined && !smartState.loaded) return <SmartPageState state={smartState.failed ? 'failed' : 'loading'} />;
  if (page.kind === 'gone') return <SmartPageState state="gone" />;
  const ui = app.ui.get();
  const drawn = page.drawnIds;
  const clear = () => {
    setText('');
    clearListFilters(app);
  };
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
      <ResultsHead page={page} smart={smart} scopeName={state.scopeName} />
      <ListTools listId={smart ?? 'all'} options={options} filter={filter} text={text} viewer={false} crossList
        layout={{ inMore: false, sortTight: false, desktop: true }} onText={setText}
        onToggleDone={() => storeResultsPrefs(app, smart, { hideDone: !options.hideDone })} />
      <SelectionBar drawn={drawn} />
      <ListNotes query={query} filter={filter} hiddenCount={page.hiddenCount} sorted={options.sort !== 'manual'} onClear={clear} />
      {qa === null ? null : <ResultsQuickAdd smart={smart} target={qa} choices={state.qaChoices} />}
      <ScrollBody className="ws-list__body" onClickCapture={onClickCapture}>
        {page.empty !== null ? <ResultsEmpty page={page} smart={smart} onClear={clear} />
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
