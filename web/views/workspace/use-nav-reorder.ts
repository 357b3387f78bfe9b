// Reordering a sidebar section's rows by drag: a flat tree without nesting,
// where dropping a row before or after another moves it there.
import { useMemo } from 'react';
import { useI18n } from '../../app/AppRoot';
import { dndText } from '../../ui/dnd/dnd-text';
import { useDragReorder } from '../../ui/dnd/use-drag-reorder';
import { useAnnouncer } from '../../ui/interaction/announcer';

export type NavDrop = { readonly id: string; readonly targetId: string; readonly zone: 'before' | 'after' };

export type NavRowDragState = 'dragging' | 'drop-before' | 'drop-after' | null;

/** Drag wiring for rows that move (the "All" rows stay out); `reorder` runs for a drop before or after another row. */
export function useNavReorder(rows: readonly { readonly id: string; readonly name: string }[], reorder: (drop: NavDrop) => void) {
  const { tt } = useI18n();
  const announcer = useAnnouncer();
  const ids = rows.map((r) => r.id).join('\n');
  // The ids stand for the rows: a new array of the same rows keeps the layout.
  const layout = useMemo(() => ({ kind: 'tree' as const, rows: ids === '' ? [] : ids.split('\n').map((id) => ({ id, depth: 0 })), nest: false }), [ids]);
  const drag = useDragReorder({
    layout,
    titleOf: (id) => rows.find((r) => r.id === id)?.name ?? '',
    announce: (message) => announcer.announce(dndText(tt, message)),
    onDrop: (drop) => {
      // A drop on itself or into a row changes nothing.
      if (drop.source === drop.target || (drop.position !== 'before' && drop.position !== 'after')) return;
      reorder({ id: drop.source, targetId: drop.target, zone: drop.position });
    },
  });
  const stateOf = (id: string): NavRowDragState => {
    if (drag.isLifted(id)) return 'dragging';
    const ind = drag.indicator;
    if (ind?.target !== id) return null;
    return ind.kind === 'before' ? 'drop-before' : ind.kind === 'after' ? 'drop-after' : null;
  };
  return { gripProps: drag.gripProps, targetProps: drag.targetProps, stateOf };
}
