// A sidebar section's tree behaviour: roving focus and keys on its rows,
// and reordering rows by drag.
import { useMemo, type KeyboardEvent, type RefObject } from 'react';
import { useI18n } from '../../app/AppRoot';
import { dndText } from '../../ui/dnd/dnd-text';
import { useDragReorder } from '../../ui/dnd/use-drag-reorder';
import { useAnnouncer } from '../../ui/interaction/announcer';
import { moveNavEntry } from '../models/nav-move';
import { focusTarget, navTreeKey } from './nav-tree-keys';
import { navRowIn } from './NavRow';
import { navMover, runNavAction, type NavKind } from './sidebar-actions';
import { prepareWorkspace, type WorkspaceApp } from './workspace-app';

export type SectionRow = { readonly id: string; readonly name: string; readonly movable: boolean; readonly onActivate: () => void };

export function openRowMenu(app: WorkspaceApp, kind: NavKind, id: string, at: { x: number; y: number } | null): void {
  app.ui.patch({ overlay: { type: 'menu', menu: kind, arg: id, anchor: `nav-${id}`, ...(at ? { anchorPoint: at } : {}) } });
}

/** A sidebar row's drag mark: lifted, or the line before or after it. */
export function navDragState(drag: Pick<ReturnType<typeof useDragReorder>, 'isLifted' | 'indicator'>, id: string) {
  if (drag.isLifted(id)) return 'dragging' as const;
  const ind = drag.indicator;
  if (ind?.target !== id) return null;
  return ind.kind === 'before' ? 'drop-before' as const : ind.kind === 'after' ? 'drop-after' as const : null;
}

export function useNavSection(app: WorkspaceApp, kind: NavKind, rows: readonly SectionRow[], root: RefObject<HTMLElement | null>) {
  const { tt } = useI18n();
  const announcer = useAnnouncer();
  const movable = rows.filter((r) => r.movable);
  const layout = useMemo(() => ({ kind: 'tree' as const, rows: movable.map((r) => ({ id: r.id, depth: 0 })), nest: false }), [movable.map((r) => r.id).join('\n')]);
  const drag = useDragReorder({
    layout,
    titleOf: (id) => rows.find((r) => r.id === id)?.name ?? '',
    announce: (message) => announcer.announce(dndText(tt, message)),
    onDrop: (drop) => {
      if (drop.source === drop.target || (drop.position !== 'before' && drop.position !== 'after')) return;
      void prepareWorkspace(app).then(() => app.commands.run('nav.reorder', { kind, id: drop.source, targetId: drop.target, zone: drop.position }));
    },
  });

  const focusRow = (id: string) => {
    navRowIn(root.current, id)?.focus();
    app.ui.patch({ navFocus: id });
  };

  const onKeyDown = (row: SectionRow) => (e: KeyboardEvent<HTMLElement>) => {
    if (e.target !== e.currentTarget) return;
    const key = navTreeKey(e);
    if (key === null) return;
    e.preventDefault();
    e.stopPropagation();
    const at = rows.findIndex((r) => r.id === row.id);
    switch (key.kind) {
      case 'focus': {
        const to = rows[focusTarget(at, rows.length, key.to)];
        if (to) focusRow(to.id);
        return;
      }
      case 'activate': return row.onActivate();
      case 'move':
        if (row.movable) void moveNavEntry(navMover(app), { kind, id: row.id, direction: key.direction });
        return;
      case 'rename':
        if (row.movable) void runNavAction(app, kind, row.id, kind === 'project' ? 'renameProject' : 'renameList');
        return;
      case 'delete':
        if (row.movable) void runNavAction(app, kind, row.id, kind === 'project' ? 'deleteProjectDialog' : 'deleteListDialog');
        return;
      case 'menu':
        if (row.movable) openRowMenu(app, kind, row.id, null);
    }
  };

  const stateOf = (id: string) => navDragState(drag, id);

  return { onKeyDown, drag, stateOf, focusRow };
}
