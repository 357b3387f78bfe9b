// The items of the editor's actions menu and of its breadcrumb menu.
import type { MenuEntry, MenuItem } from '../ui/kit/menu-model';
import type { Crumb } from '../views/models/read-queries';

export type ShownEditorMenu = {
  readonly menu: 'editor' | 'crumbs';
  readonly anchor: string;
  readonly arg: string;
  readonly align: 'start' | 'end';
  /** The editor's header shows its save message instead of previous and next. */
  readonly prevNext?: true;
};

/** The editor or crumbs menu an overlay asks for, or null for any other overlay. */
export function shownEditorMenu(overlay: unknown): ShownEditorMenu | null {
  const o = overlay as { type?: unknown; menu?: unknown; anchor?: unknown; arg?: unknown; align?: unknown; prevNext?: unknown } | null;
  if (o?.type !== 'menu' || (o.menu !== 'editor' && o.menu !== 'crumbs')) return null;
  const fallback = o.menu === 'editor' ? 'anchor-editor-more' : 'anchor-crumbs';
  return {
    menu: o.menu,
    anchor: typeof o.anchor === 'string' && o.anchor !== '' ? o.anchor : fallback,
    arg: typeof o.arg === 'string' ? o.arg : '',
    align: o.align === 'start' ? 'start' : 'end',
    ...(o.prevNext === true ? { prevNext: true as const } : {}),
  };
}

/**
 * The task's actions in the side panel and the task window; "add to lists" is
 * disabled for a subtask, and the sticky note needs desktop windows. While the
 * header's save message hides previous and next, they lead the menu.
 */
export function editorActionItems(taskId: string, homeListId: string, subtask: boolean, sticky: boolean, prevNext = false): MenuEntry[] {
  const item = (label: string, icon: string, act: string, extra: Partial<MenuItem> = {}): MenuItem => ({ label, icon, act, arg: taskId, ...extra });
  return [
    ...(prevNext
      ? [item('editor.prevTask', 'act.moveUp', 'prevTask', { hint: 'Alt+↑' }), item('editor.nextTask', 'act.moveDown', 'nextTask', { hint: 'Alt+↓' }), '-' as const]
      : []),
    item('task.duplicate', 'act.duplicate', 'duplicate', { hint: 'Mod+D' }),
    item('task.moveTo', 'act.move', 'moveDialog', { hint: 'Mod+Shift+M' }),
    item('task.addToListsMore', 'act.addToList', 'listsPicker', subtask ? { disabled: true } : {}),
    item('task.showInList', 'obj.list', 'openList', { arg: homeListId }),
    item('task.saveTemplate', 'act.saveTemplate', 'saveTemplate'),
    // The dependency row shows only once a link exists: the first one is added from here.
    item('dep.add', 'field.dependency', 'dependency'),
    item('task.copyLink', 'act.link', 'copyLink'),
    '-',
    item('task.delete', 'act.delete', 'deleteTask', { hint: 'Del', danger: true }),
    ...(sticky ? [item('win.sticky.stickTask', 'obj.sticky', 'openStickyFamily')] : []),
  ];
}

const CRUMB_ACTS = { project: 'setScope', list: 'openList', parent: 'openTask' } as const;

/** One item per crumb, in crumb order, labelled with its name as the user's own text. */
export function crumbItems(crumbs: readonly Crumb[], colourOf: (listId: string) => string): MenuEntry[] {
  return crumbs.map((crumb): MenuItem => ({
    label: crumb.name, user: true, act: CRUMB_ACTS[crumb.kind], arg: crumb.id,
    ...(crumb.kind === 'list' ? { dot: colourOf(crumb.id) } : { icon: crumb.kind === 'project' ? 'obj.project' : 'obj.subtasks' }),
  }));
}
