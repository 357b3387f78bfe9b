// The sidebar's projects and lists sections: "All" rows, entry rows, the
// inline create row and the empty states.
import type { DragEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { ColourDot } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { IconButton } from '../../ui/kit/IconButton';
import { useUiState } from '../../ui/shell/app-hooks';
import { dragEffectFacts } from '../../ui/dnd/dnd-core';
import { listDropTarget } from './list-drop';
import { InlineNameField } from './NameRow';
import { ListRowMeta, ProjectRowMeta } from './NavMarks';
import { NavRow } from './NavRow';
import { NavTree } from './NavTree';
import { entryKeyActions, openRowMenu, reorderEntry } from './sidebar-actions';
import { useNavReorder } from './use-nav-reorder';
import { openList, prepareWorkspace, setWorkspaceScope, type WorkspaceApp } from './workspace-app';
import type { listsModel, projectsModel } from '../models/workspace-lookups';

const ALL_PROJECTS = 'scope-all';

type SectionRow = { readonly id: string; readonly name: string; readonly movable: boolean; readonly onActivate: () => void };

/** The rows' keys and drags: the "All" row only takes focus and opens. */
function useSection(app: WorkspaceApp, kind: 'project' | 'list', rows: readonly SectionRow[]) {
  const drag = useNavReorder(rows.filter((r) => r.movable), reorderEntry(app, kind));
  const keys = entryKeyActions(app, kind, (id) => rows.find((r) => r.id === id)?.onActivate(), (id) => !rows.some((r) => r.id === id && r.movable));
  return { drag, keys, ids: rows.map((r) => r.id) };
}

function SectionHead(p: { readonly id: string; readonly title: string; readonly addLabel: string; readonly act: string; readonly onAdd: () => void }) {
  return (
    <div className="ws-nav__section-head">
      <h3 className="nav-group__label sidenav__label" id={p.id}>{p.title}</h3>
      <IconButton icon="act.add" size="sm" label={p.addLabel} cls="ws-nav__add" act={p.act} attrs={{ 'data-add': p.id }} onClick={p.onAdd} />
    </div>
  );
}

const tabStopOf = (rows: readonly SectionRow[], focus: string | null | undefined, current: string | null) =>
  rows.some((r) => r.id === focus) ? focus : rows.some((r) => r.id === current) ? current : rows[0]?.id;

function focusAdd(id: string) {
  document.querySelector<HTMLElement>(`[data-add="${id}"]`)?.focus();
}

type Projects = ReturnType<typeof projectsModel>['projects'];

export function ProjectsSection({ app, projects }: { readonly app: WorkspaceApp; readonly projects: Projects }) {
  const { tt } = useI18n();
  const ui = useUiState(app);
  const rows: SectionRow[] = [
    { id: ALL_PROJECTS, name: tt('scope.all'), movable: false, onActivate: () => setWorkspaceScope(app, null) },
    ...projects.map((p) => ({ id: p.id, name: p.name, movable: true, onActivate: () => setWorkspaceScope(app, p.id) })),
  ];
  const section = useSection(app, 'project', rows);
  const current = ui.scope ?? ALL_PROJECTS;
  const stop = tabStopOf(rows, ui.navFocus, current);
  const add = () => app.ui.patch({ creating: 'project', nameDraft: null });
  return (
    <div className="ws-nav__section">
      <SectionHead id="ws-projects" title={tt('ws.projects')} addLabel={tt('ws.newProject')} act="newProject" onAdd={add} />
      {projects.length === 0 && ui.creating !== 'project' ? (
        <div className="ws-nav__empty" role="status">
          <p className="ws-nav__empty-title">{tt('empty.noProjectsTitle')}</p>
          <p className="ws-nav__empty-body">{tt('empty.noProjectsBody')}</p>
          <Button label={tt('ws.newProject')} variant="secondary" onClick={add} />
        </div>
      ) : (
        <NavTree app={app} labelledBy="ws-projects" ids={section.ids} on={section.keys}>
          {rows.map((row) => {
            const p = projects.find((x) => x.id === row.id);
            return (
              <NavRow key={row.id} id={row.id} name={row.name} tabStop={stop === row.id} current={current === row.id}
                lead={p ? <ColourDot slot={p.slot} /> : <Icon name="obj.list" size="sm" />}
                meta={p ? <ProjectRowMeta locked={p.locked} hidden={p.hidden} shared={p.shared} listCount={p.listCount} /> : null}
                locked={p?.hidden} state={section.drag.stateOf(row.id)}
                grip={p ? section.drag.gripProps(row.id) : null} target={p ? section.drag.targetProps(row.id) : undefined}
                actionsLabel={p ? tt('ws.projectActions', { name: p.name }) : undefined}
                editing={p && ui.renaming === p.id ? <InlineNameField app={app} kind="project" id={p.id} text={ui.nameDraft ?? p.name} /> : undefined}
                onActivate={row.onActivate}
                onMenu={p ? (at) => openRowMenu(app, 'project', p.id, at) : undefined} />
            );
          })}
        </NavTree>
      )}
      {ui.creating === 'project' ? (
        <div className="nav-row is-editing">
          <span className="nav-row__lead" aria-hidden="true"><Icon name="act.add" size="sm" /></span>
          <InlineNameField app={app} kind="project" id={null} text={ui.nameDraft ?? ''} onCancelled={() => focusAdd('ws-projects')} />
        </div>
      ) : null}
    </div>
  );
}

type Lists = ReturnType<typeof listsModel>;

/** A list row as a target of task drags: the row refuses with its tip, or takes the drag and runs the drop. */
function listRowDrop(app: WorkspaceApp) {
  const targetOf = (id: string, e: DragEvent<HTMLElement>) =>
    listDropTarget(app.readModel.get(), id, { types: [...e.dataTransfer.types], task: app.ui.get().dnd ?? null, effect: dragEffectFacts(e) });
  return {
    onDragOver: (id: string) => (e: DragEvent<HTMLElement>) => {
      const verdict = targetOf(id, e)?.verdict;
      if (!verdict || (!verdict.take && verdict.tip === null)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = verdict.take ? verdict.effect : 'none';
      const refused = verdict.take ? null : verdict.tip;
      const now = app.ui.get().dndNav;
      if (now?.target !== id || now.refused !== refused) app.ui.patch({ dndNav: { target: id, before: false, refused } });
    },
    onDragLeave: (id: string) => (e: DragEvent<HTMLElement>) => {
      const to = e.relatedTarget;
      if (to instanceof Node && e.currentTarget.contains(to)) return;
      if (app.ui.get().dndNav?.target === id) app.ui.patch({ dndNav: null });
    },
    onDrop: (id: string) => (e: DragEvent<HTMLElement>) => {
      const target = targetOf(id, e);
      if (!target || !app.ui.get().dnd || (!target.verdict.take && target.verdict.tip === null)) return;
      e.preventDefault();
      app.ui.patch({ dndNav: null, dnd: null });
      const { args } = target;
      if (args) void prepareWorkspace(app).then(() => app.commands.run('list.dropTask', args));
    },
  };
}

export function ListsSection({ app, lists }: { readonly app: WorkspaceApp; readonly lists: Lists }) {
  const { tt } = useI18n();
  const ui = useUiState(app);
  const rows: SectionRow[] = [
    { id: 'all', name: tt('ws.allLists'), movable: false, onActivate: () => openList(app, 'all') },
    ...lists.lists.map((l) => ({ id: l.id, name: l.name, movable: true, onActivate: () => openList(app, l.id) })),
  ];
  const section = useSection(app, 'list', rows);
  const drop = listRowDrop(app);
  const route = ui.route as { view?: unknown; list?: unknown };
  const routed = route.view === 'workspace' && typeof route.list === 'string' ? route.list : null;
  // A route to a list that is gone (deleted, or left the scope) shows All lists.
  const current = routed === null || rows.some((r) => r.id === routed) ? routed : 'all';
  const stop = tabStopOf(rows, ui.navFocus, current);
  const add = () => app.ui.patch({ creating: 'list', nameDraft: null });
  const title = lists.projectName === null ? tt('ws.lists') : tt('ws.listsIn', { project: lists.projectName });
  // While a task is dragged, the note names the list it comes from.
  const dragging = ui.dnd ?? null;
  const source = dragging?.sourceListId ? lists.lists.find((l) => l.id === dragging.sourceListId)?.name : undefined;
  return (
    <div className="ws-nav__section">
      <SectionHead id="ws-lists" title={title} addLabel={tt('ws.newList')} act="newList" onAdd={add} />
      <NavTree app={app} labelledBy="ws-lists" ids={section.ids} on={section.keys}>
        {rows.map((row) => {
          const l = lists.lists.find((x) => x.id === row.id);
          const over = ui.dndNav?.target === row.id ? ui.dndNav : null;
          return (
            <NavRow key={row.id} id={row.id} name={row.name} tabStop={stop === row.id} current={current === row.id}
              lead={l ? <ColourDot slot={l.slot} /> : <Icon name="obj.list" size="sm" />}
              meta={l ? <ListRowMeta {...l} dropHere={over !== null && !over.refused} /> : <span className="nav-row__meta">{tt('ws.openN', { n: lists.allOpen })}</span>}
              locked={l?.hidden} tip={over?.refused ? tt(over.refused) : undefined}
              state={over ? (over.refused ? null : 'drop-target') : section.drag.stateOf(row.id)}
              grip={l ? section.drag.gripProps(row.id) : null} target={l ? section.drag.targetProps(row.id) : undefined}
              actionsLabel={l ? tt('ws.listActions', { name: l.name }) : undefined}
              editing={l && ui.renaming === l.id ? <InlineNameField app={app} kind="list" id={l.id} text={ui.nameDraft ?? l.name} /> : undefined}
              onActivate={row.onActivate}
              onDoubleClick={l && l.shared !== 'viewer' ? () => app.ui.patch({ renaming: l.id, nameDraft: null }) : undefined}
              onMenu={l ? (at) => openRowMenu(app, 'list', l.id, at) : undefined}
              onDragOver={l ? drop.onDragOver(l.id) : undefined} onDragLeave={l ? drop.onDragLeave(l.id) : undefined}
              onDrop={l ? drop.onDrop(l.id) : undefined} />
          );
        })}
      </NavTree>
      {ui.creating === 'list' ? (
        <div className="nav-row is-editing">
          <span className="nav-row__lead" aria-hidden="true">{lists.projectSlot ? <ColourDot slot={lists.projectSlot} /> : <Icon name="act.add" size="sm" />}</span>
          <InlineNameField app={app} kind="list" id={null} text={ui.nameDraft ?? ''} onCancelled={() => focusAdd('ws-lists')} />
        </div>
      ) : null}
      {source ? <p className="ws-nav__note">{tt('dnd.ctrlAlsoKeep', { list: source })}</p> : null}
      {lists.hiddenLists > 0 ? <p className="ws-nav__note">{tt('lock.hiddenLists', { n: lists.hiddenLists })}</p> : null}
      {lists.empty && ui.creating !== 'list' ? (
        <div className="ws-nav__empty" role="status">
          <p className="ws-nav__empty-title">{tt('empty.noListsTitle')}</p>
          <p className="ws-nav__empty-body">
            {lists.projectName === null ? tt('empty.noListsBody') : tt('empty.noListsInProject', { project: lists.projectName })}
          </p>
          <Button label={tt('ws.newList')} variant="secondary" onClick={add} />
        </div>
      ) : null}
    </div>
  );
}
