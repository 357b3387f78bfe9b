// The window's document title (and its title bar) follows its place: the
// router's title in the main window; the role and its content elsewhere, so
// the task switcher names what each window shows.
import type { AppMembers } from '../members/app-members';

type Part = { readonly key: string } | { readonly user: string };
export type TitleSpec = { readonly key: string; readonly params?: Readonly<Record<string, Part>> };

export type TitleFacts = {
  readonly loaded: boolean;
  readonly taskTitle: (id: string) => string | null;
  /** Whether the task is gone for good here (no access row, or a deleted one). */
  readonly taskGone: (id: string) => boolean;
  readonly listTitle: (id: string) => string | null;
  readonly panelTaskId: string | null;
};

const fixed: Readonly<Record<string, string>> = { stickyNext: 'win.sticky.next', compact: 'nav.compact', timer: 'nav.timerWindow', capture: 'top.addTask' };

/** The spec of a secondary window's title; `remembered` keeps task titles for this page. */
export function secondaryTitleSpec(role: string, params: URLSearchParams, facts: TitleFacts, remembered: Map<string, string>): TitleSpec {
  if (!facts.loaded) return { key: 'app.name' };
  let inner: Part | null = null;
  if (fixed[role]) inner = { key: fixed[role] };
  else if (role === 'sticky') {
    const title = facts.listTitle(params.get('list') ?? '');
    inner = title ? { user: title } : null;
  } else if (role === 'task' || role === 'stickyTask') {
    const id = (role === 'task' ? facts.panelTaskId : null) ?? (params.get('id') || null);
    const known = id === null ? null : facts.taskTitle(id);
    if (id !== null && known !== null) remembered.set(id, known);
    const title = known ?? (role === 'task' && id !== null && facts.taskGone(id) ? remembered.get(id) ?? null : null);
    inner = title ? { user: title } : null;
  }
  return inner === null ? { key: 'app.name' } : { key: 'win.titleFormat', params: { title: inner } };
}

function factsOf(app: AppMembers): TitleFacts {
  const { loaded, model } = app.readModel.store.getState();
  const panel = app.ui.get().panel;
  return {
    loaded,
    taskTitle: (id) => model.access.rows.get(id)?.task.title ?? null,
    taskGone: (id) => {
      const row = model.access.rows.get(id);
      return row === undefined || row.visibility === 'deleted';
    },
    listTitle: (id) => {
      const entry = model.lists.find((l) => l.list.id === id);
      return entry && !entry.unlisted && entry.list.title !== '' ? entry.list.title : null;
    },
    panelTaskId: panel !== null && 'taskId' in panel ? panel.taskId : null,
  };
}

export type WindowTitleBinding = { readonly refresh: () => void; readonly current: () => string; readonly dispose: () => void };

export function bindWindowTitle(app: AppMembers, params: URLSearchParams, setTitle: (title: string) => void): WindowTitleBinding {
  const role = params.get('win') || 'main';
  const remembered = new Map<string, string>();
  const textOf = (): string => {
    if (role === 'main') return app.router.documentTitle();
    const i18n = app.settings.i18n.get();
    const spec = secondaryTitleSpec(role, params, factsOf(app), remembered);
    const values = Object.fromEntries(Object.entries(spec.params ?? {}).map(([k, p]) => [k, 'user' in p ? i18n.isolate(p.user) : i18n.tt(p.key)]));
    return i18n.tt(spec.key, values);
  };
  let last = '';
  let disposed = false;
  const refresh = () => {
    if (disposed) return;
    let text: string;
    try {
      text = textOf();
    } catch (error) {
      console.warn('[titles] title unavailable', error);
      return;
    }
    if (text === last) return;
    last = text;
    setTitle(text);
    if (role !== 'main') app.platform.windows.setTitle(text).catch((error: unknown) => console.warn('[titles] OS title not applied', error));
  };
  refresh();
  const offs = [
    app.router.subscribe(refresh),
    app.settings.i18n.subscribe(refresh),
    ...(role === 'main' ? [] : [app.readModel.store.subscribe(refresh), app.ui.store.subscribe(refresh)]),
  ];
  return {
    refresh,
    current: () => last,
    dispose() {
      disposed = true;
      offs.splice(0).forEach((off) => off());
    },
  };
}
