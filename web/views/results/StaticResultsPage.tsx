// The read-only results page: the same head and rows as the results page,
// with its tools and quick add drawn but inert, no drag and no bulk
// selection. Rows still open in the panel and take the row actions. A smart
// list that is gone shows its gone state here.
import { useI18n } from '../../app/AppRoot';
import { QuickAddField } from '../../ui/kit/QuickAddField';
import { ScrollBody } from '../frame/ScrollBody';
import { clearListFilters, ListTools } from '../workspace/ListTools';
import { ResultsTree } from './ResultsBody';
import { ResultsHead } from './ResultsHead';
import { ResultsEmpty, SmartPageState } from './ResultsStates';
import { staticBodyOf } from './results-model';
import { storeResultsPrefs, useResultsPage } from './use-results-page';

const nothing = () => undefined;

export function StaticResultsPage({ smart }: { readonly smart?: string }) {
  const state = useResultsPage(smart);
  const { app, page, prefs, options, query, filter, smartState } = state;
  const { tt } = useI18n();
  if (smart !== undefined && !smartState.loaded) return <SmartPageState state={smartState.failed ? 'failed' : 'loading'} />;
  if (page.kind === 'gone') return <SmartPageState state="gone" />;
  const qa = page.head.qaTarget;
  return (
    <section className="ws-list results-page results-page--static" aria-labelledby="ws-list-title">
      <ResultsHead page={page} smart={smart} scopeName={state.scopeName} />
      <div className="results-page__inert" inert>
        <ListTools listId={smart ?? 'all'} options={options} filter={filter} text={query} viewer crossList
          layout={{ inMore: false, sortTight: false, desktop: false }} onText={nothing} onToggleDone={nothing} />
        <div className="ws-list__qa">
          <QuickAddField fieldKey="qaStatic" text="" aria={tt('top.addTask')} {...(qa === null ? {} : { targetLabel: qa.name })} />
        </div>
      </div>
      <ScrollBody className="ws-list__body">
        {page.empty !== null ? <ResultsEmpty page={page} smart={smart} onClear={() => clearListFilters(app)} />
          : <ResultsTree listId={null} tree={staticBodyOf(page)} manual={false} drawn={page.drawnIds} picking={false}
            doneCollapsed={!prefs.doneExpanded} onDoneToggle={() => storeResultsPrefs(app, smart, { doneExpanded: !prefs.doneExpanded })} />}
      </ScrollBody>
    </section>
  );
}
