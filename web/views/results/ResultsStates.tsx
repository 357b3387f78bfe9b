// What a results page shows instead of rows: its empty states, and a smart
// list that is loading, failed to load or is gone.
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { SkeletonRows } from '../../ui/kit/Skeleton';
import { EmptyState } from '../../ui/kit/structure';
import { smartListStore } from '../../commands/smart-list-store';
import { openSmartListBuilder } from '../smart/smart-builder-open';
import { openList } from '../workspace/workspace-app';
import type { ShownResults } from './ResultsHead';

export function ResultsEmpty({ page, smart, onClear }: { readonly page: ShownResults; readonly smart?: string; readonly onClear: () => void }) {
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

export function SmartPageState({ state }: { readonly state: 'loading' | 'failed' | 'gone' }) {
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
