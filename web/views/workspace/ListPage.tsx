// The page of one list beside the sidebar: header, tools, quick add, the
// task tree and the group of done tasks; a locked list shows a locked page.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Badge } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { EmptyState } from '../../ui/kit/structure';
import { Keycaps } from '../../ui/kit/Keycaps';
import { WorkspaceQuickAdd } from '../capture/WorkspaceQuickAdd';
import { useUiState } from '../../ui/shell/app-hooks';
import { NextStepsCard } from '../tour/NextStepsCard';
import { ListBodySlot } from './ListBodySlot';
import { ListCrumbs, ListHeader, ListTitle } from './ListHeader';
import { ListPageMenus } from './ListPageMenus';
import { openListMenu, openTemplatesMenu } from './list-seams';
import { clearListFilters, ListNotes, ListTools, type ToolLayout } from './ListTools';
import { storeListOptions, useListPage, type ListPageModel } from './use-list-page';
import { ScrollBody } from '../frame/ScrollBody';
import { ListBody } from '../list/ListBody';
import { shareEndedReasonsOf } from '../../sync/share/share-ended-reasons';
import type { ShareEndedReason } from '../../sharing/share-service';

export type ListPageProps = {
  readonly listId: string;
  readonly scope: string | null;
  readonly tools?: ToolLayout;
  /** Shows the quick-add key hint in the empty state once the user has pressed a key. */
  readonly keyboardHint?: boolean;
};

type ListKind = Extract<ListPageModel, { kind: 'list' }>;
const wideTools: ToolLayout = { inMore: false, sortTight: false, desktop: true };

function LockedPage({ page }: { readonly page: Extract<ListPageModel, { kind: 'locked' }> }) {
  const app = useApp();
  const { tt } = useI18n();
  const scope = page.scope === null ? null : { id: page.scope, name: app.readModel.store.getState().model.projects.find((p) => p.project.id === page.scope)?.project.name ?? '' };
  return (
    <section className="ws-list" aria-labelledby="ws-list-title">
      <header className="ws-list__head page-header">
        <ListCrumbs page={{ ...page, scope }} />
        <div className="page-header__row">
          <ListTitle page={page} />
          <Badge icon="sec.lock">{tt('lock.locked')}</Badge>
        </div>
      </header>
      <EmptyState icon="sec.lock" title={tt('lock.listLockedTitle')} body={tt('lock.listLockedBody')} actions={<>
        <Button variant="primary" label={tt('lock.unlock')} act="unlock" onClick={() => app.ui.patch({ overlay: { type: 'unlock' } })} />
        <Button variant="secondary" label={tt('ws.allLists')} act="openList" arg="all" onClick={() => app.router.navigate({ view: 'workspace', list: 'all' })} />
      </>} />
    </section>
  );
}

function ListEmpty({ page, onClear, keyboardHint }: { readonly page: ListKind; readonly onClear: () => void; readonly keyboardHint: boolean }) {
  const app = useApp();
  const { tt } = useI18n();
  if (page.searching || page.filtering) {
    const clear = tt(page.searching && !page.filtering ? 'ws.clearSearch' : 'ws.clearFilters');
    return <EmptyState variant="filtered" icon="tool.filter" title={tt('empty.filteredTitle')} body={tt('empty.filteredBody')}
      actions={<Button variant="secondary" label={clear} act="clearFilters" onClick={onClear} />} />;
  }
  if (page.doneCount > 0) {
    const show = page.doneState === 'hidden'
      ? <Button variant="secondary" label={tt('ws.showDoneN', { n: page.doneCount })} act="toggleHideDone"
        onClick={() => storeListOptions(app, page.listId, { sort: page.sort, hideDone: false })} />
      : null;
    return <EmptyState variant="success" icon="act.check" title={tt('empty.allDoneTitle')} body={tt('empty.allDoneBody')} actions={show} />;
  }
  const hint = keyboardHint ? <p className="t-caption t-secondary">{tt('empty.keyboardHint', { key: 'C' })} <Keycaps combo="C" /></p> : null;
  return <EmptyState icon="obj.list" title={tt('empty.emptyListTitle')} body={<>{tt('empty.emptyListBody')}{hint}</>}
    actions={<Button id="anchor-empty-tpl" variant="secondary" icon="obj.template" label={tt('tpl.applyHeader')} act="templatesMenu"
      onClick={() => openTemplatesMenu(app, page.listId, 'anchor-empty-tpl')} />} />;
}

/** Hidden done tasks as one line; a shown done group belongs to the list body. */
function DoneHidden({ page }: { readonly page: ListKind }) {
  const app = useApp();
  const { tt } = useI18n();
  if (page.doneState !== 'hidden' || page.open.length === 0) return null;
  return (
    <div className="ws-done-hidden">
      {tt('ws.doneHiddenN', { n: page.doneCount })}{' '}
      <Button variant="link" size="sm" label={tt('common.show')} act="toggleHideDone"
        onClick={() => storeListOptions(app, page.listId, { sort: page.sort, hideDone: false })} />
    </div>
  );
}

/** A list that left this device because its share ended: the page says so instead of going blank. */
function EndedPage({ listId, reason }: { readonly listId: string; readonly reason: ShareEndedReason }) {
  const record = { kind: 'deleted-subject', listId, title: '', color: null, scope: null, searchOnly: false, doneCount: 0, openCount: 0 } as const;
  return <section className="ws-list"><ListBody record={record} accessEnded={reason}>{null}</ListBody></section>;
}

export function ListPage(p: ListPageProps) {
  const state = useListPage(p.listId, p.scope);
  const { app, page, options, query, filter } = state;
  const [text, setText] = useState('');
  const [shownFor, setShownFor] = useState(p.listId);
  const welcome = useUiState(app).onb?.view === 'workspace';
  if (shownFor !== p.listId) {
    setShownFor(p.listId);
    setText('');
  }
  if (page.kind === 'missing') {
    const ended = shareEndedReasonsOf(app).get(p.listId);
    return ended ? <EndedPage listId={p.listId} reason={ended} /> : null;
  }
  if (page.kind === 'locked') return <LockedPage page={page} />;
  const bare = page.open.length === 0 && page.doneCount === 0 && !page.searching && !page.filtering;
  const viewer = page.role === 'viewer';
  const layout = p.tools ?? wideTools;
  const clear = () => {
    setText('');
    clearListFilters(app);
  };
  return (
    <section className="ws-list" aria-labelledby="ws-list-title">
      <ListHeader page={page} onMore={() => openListMenu(app, page.listId)} />
      <ListTools listId={page.listId} options={options} filter={filter} text={text} viewer={viewer} layout={layout} onText={setText}
        onToggleDone={() => storeListOptions(app, page.listId, { ...options, hideDone: !options.hideDone })} />
      <ListNotes query={query} filter={filter} hiddenCount={page.hiddenCount} sorted={page.sorted} onClear={clear} />
      {viewer ? null : <div className="ws-list__qa"><WorkspaceQuickAdd listId={page.listId} listName={page.title} /></div>}
      <ScrollBody className="ws-list__body">
        {/* After onboarding the welcome card stands in for the empty list, else above the tasks. */}
        {welcome && !bare ? <NextStepsCard /> : null}
        {page.open.length === 0
          ? (welcome && bare ? <NextStepsCard /> : <ListEmpty page={page} onClear={clear} keyboardHint={p.keyboardHint === true} />)
          : <ListBodySlot listId={page.listId} state={state} readOnly={viewer} />}
        <DoneHidden page={page} />
      </ScrollBody>
      <ListPageMenus listId={page.listId} desktop={layout.desktop} />
    </section>
  );
}
