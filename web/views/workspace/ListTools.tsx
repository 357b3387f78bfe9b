// The list page's tool row (search, filter, sort and the rest) and the notes
// under it that say what is filtered away and why rows cannot be dragged.
import { useApp, useI18n } from '../../app/AppRoot';
import type { QuickFilter } from '../../core/task-list';
import { Button } from '../../ui/kit/Button';
import { SearchField } from '../../ui/kit/SearchField';
import { Toolbar } from '../../ui/kit/Toolbar';
import { filterNoteKey, noFilter, type ListOptions } from './list-options';
import { openListSticky, openTemplatesMenu } from './list-seams';

export type ToolLayout = { readonly inMore: boolean; readonly sortTight: boolean; readonly desktop: boolean };

type ToolsProps = {
  readonly listId: string;
  readonly options: ListOptions;
  readonly filter: QuickFilter;
  readonly text: string;
  readonly viewer: boolean;
  readonly layout: ToolLayout;
  readonly onText: (text: string) => void;
  readonly onToggleDone: () => void;
  /** The results page: no templates or sticky note of one list. */
  readonly crossList?: boolean;
};

const menu = (id: string) => ({ type: 'menu', menu: id, anchor: `anchor-${id}` });

export function ListTools(p: ToolsProps) {
  const app = useApp();
  const { tt } = useI18n();
  if (app.ui.get().selectMode) return null;
  const filtering = p.filter.prio.length > 0 || p.filter.due.length > 0;
  const sortName = tt(`sort.${p.options.sort}`);
  // A page across lists searches every list, not "this list".
  const searchLabel = tt(p.crossList ? 'top.search' : 'ws.searchList');
  return (
    <div className="ws-list__tools">
      <Toolbar label={tt('ws.listTools')}>
        <SearchField value={p.text} aria={searchLabel} placeholder={searchLabel} act="listSearch"
          onValueChange={p.onText} onQuery={(q) => app.ui.patch({ search: q })}
          onEscapeEmpty={(e) => (e.target as HTMLElement).blur()} />
        <Button id="anchor-filter" variant="tertiary" size="sm" icon="tool.filter" label={tt('common.filter')} pressed={filtering}
          popup="menu" act="listFilter" onClick={() => app.ui.patch({ overlay: menu('filter') })} />
        <Button id="anchor-sort" variant="tertiary" size="sm" icon="tool.sort" popup="menu" act="listSort"
          label={p.layout.sortTight ? sortName : `${tt('common.sort')}: ${sortName}`} onClick={() => app.ui.patch({ overlay: menu('sort') })} />
        {p.layout.inMore ? (
          <Button id="anchor-tools" variant="tertiary" size="sm" icon="act.more" label={tt('ws.moreTools')} popup="menu" act="listTools"
            onClick={() => app.ui.patch({ overlay: menu('tools') })} />
        ) : (
          <>
            <Button variant="tertiary" size="sm" label={tt(p.options.hideDone ? 'ws.showDone' : 'ws.hideDone')} act="toggleHideDone" onClick={p.onToggleDone} />
            {p.viewer ? null : <Button variant="tertiary" size="sm" label={tt('ws.selectTasks')} act="selectMode" onClick={() => app.ui.patch({ selectMode: true })} />}
            {p.crossList ? null : <>
            <span className="toolbar__sep" aria-hidden="true" />
            <Button id="anchor-templates" variant="tertiary" size="sm" icon="obj.template" label={tt('ws.applyTemplate')} popup="menu" act="templatesMenu"
              onClick={() => openTemplatesMenu(app, p.listId, 'anchor-templates')} />
            {p.layout.desktop ? (
              <Button variant="tertiary" size="sm" icon="obj.sticky" label={tt('ws.stickyShort')} tip={tt('ws.openSticky')} act="openSticky"
                arg={p.listId} onClick={() => openListSticky(app, p.listId)} />
            ) : null}
            </>}
          </>
        )}
      </Toolbar>
    </div>
  );
}

type NotesProps = {
  readonly query: string;
  readonly filter: QuickFilter;
  readonly hiddenCount: number;
  readonly sorted: boolean;
  readonly onClear: () => void;
};

export function clearListFilters(app: ReturnType<typeof useApp>): void {
  app.ui.patch({ search: '', filter: noFilter });
}

export function ListNotes(p: NotesProps) {
  const { tt, isolate } = useI18n();
  const searching = p.query.trim() !== '';
  const noteKey = filterNoteKey(p.filter);
  let note = null;
  if (searching || noteKey !== null) {
    const what = searching ? tt('ws.filteredSearch', { q: isolate(p.query) }) : tt('ws.filteredPrio', { q: tt(noteKey as string) });
    note = (
      <div className="ws-filter-note" role="status">
        <span>{`${what} · ${tt('ws.hiddenN', { n: p.hiddenCount })}`}</span>
        <Button variant="link" size="sm" label={tt(searching && noteKey === null ? 'ws.clearSearch' : 'ws.clearFilters')} act="clearFilters"
          onClick={p.onClear} />
      </div>
    );
  }
  return (
    <>
      {note}
      {p.sorted ? <div className="ws-filter-note">{tt('ws.sortedNoDrag')}</div> : null}
    </>
  );
}
