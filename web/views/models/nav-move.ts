// Moving a project or list one place in the sidebar, by keyboard or menu.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';

export type NavMoved = { readonly edge: 'first' | 'last' } | { readonly name: string; readonly pos: number; readonly total: number };

export type NavMoveApp = {
  readonly readModel: { get(): WorkspaceModel };
  /** Registers the project family when needed and loads the data. */
  prepareNav(): Promise<void>;
  readonly commands: { run(id: string, args: unknown): Promise<{ readonly ok: boolean }> };
  readonly ui: { setState(patch: { overlay: null; navFocus: string; navMoved: NavMoved }): void };
};

export type NavMove = { readonly kind: 'project' | 'list'; readonly id: string; readonly direction: 'up' | 'down' };

function entriesOf(model: WorkspaceModel, kind: NavMove['kind']): { id: string; name: string; order: number }[] {
  const entries = kind === 'project'
    ? model.projects.map((p) => ({ id: p.project.id, name: p.project.name, order: p.project.order }))
    : model.lists.map((l) => ({ id: l.list.id, name: l.list.title, order: l.list.order }));
  return entries.sort((a, b) => a.order - b.order || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

/** False at an end (the edge is announced) or when the reorder fails. */
export async function moveNavEntry(app: NavMoveApp, move: NavMove): Promise<boolean> {
  await app.prepareNav();
  const entries = entriesOf(app.readModel.get(), move.kind);
  const at = entries.findIndex((e) => e.id === move.id);
  if (at < 0) return false;
  const to = move.direction === 'up' ? at - 1 : at + 1;
  if (to < 0 || to >= entries.length) {
    app.ui.setState({ overlay: null, navFocus: move.id, navMoved: { edge: to < 0 ? 'first' : 'last' } });
    return false;
  }
  const outcome = await app.commands.run('nav.reorder', { kind: move.kind, id: move.id, direction: move.direction });
  if (!outcome.ok) return false;
  app.ui.setState({ overlay: null, navFocus: move.id, navMoved: { name: entries[at].name, pos: to + 1, total: entries.length } });
  return true;
}
