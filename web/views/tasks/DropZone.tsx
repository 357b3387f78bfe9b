// Drop zones of the date and priority views: whole buckets, columns and
// quadrants are targets; a drop asks the view's refusal first, and a refused
// target shows why.
import type { ElementType, ReactNode, RefObject } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { DndMessage } from '../../ui/dnd/dnd-core';
import { dndText } from '../../ui/dnd/dnd-text';
import { useDragReorder } from '../../ui/dnd/use-drag-reorder';
import { useAnnouncer } from '../../ui/interaction/announcer';
import { classNames } from '../../ui/kit/class-names';

/** How a view's tasks are picked up: by a grip, a whole row, a body, or not at all. */
export type DragMode = 'grip' | 'body' | 'row' | 'none';

export type DropZonesOptions = {
  readonly targets: readonly string[];
  /** The target a task sits in now; a drop there changes nothing. */
  readonly homeOf: (taskId: string) => string | null;
  readonly orientation: 'vertical' | 'horizontal';
  readonly mode: DragMode;
  readonly readonlyOf: (taskId: string) => boolean;
  readonly titleOf: (taskId: string) => string;
  /** Why a task may not land on a target, or null when it may. */
  readonly refusal: (taskId: string, target: string) => DndMessage | null;
  readonly onDrop: (taskId: string, target: string) => void;
  readonly scrollRef?: RefObject<HTMLElement | null>;
  readonly liftMessage?: (taskId: string) => DndMessage;
  /** Why a writable task may not be picked up here (said aloud on a keyboard lift), or null. */
  readonly cannotLift?: (taskId: string) => DndMessage | null;
};

export type DropMark = { readonly valid: boolean; readonly reason: DndMessage | null } | null;

export function useDropZones(o: DropZonesOptions) {
  const { tt } = useI18n();
  const announcer = useAnnouncer();
  const off = o.mode === 'none';
  const engine = useDragReorder({
    layout: { kind: 'targets', targets: o.targets, homeOf: o.homeOf, orientation: o.orientation },
    disabled: off,
    titleOf: o.titleOf,
    canDrag: (id) => (o.readonlyOf(id) ? { key: 'dnd.invalidInto' } : (o.cannotLift?.(id) ?? null)),
    canDrop: (source, c) => o.refusal(source, c.target),
    announce: (m) => announcer.announce(dndText(tt, m)),
    ...(o.liftMessage ? { liftMessage: o.liftMessage } : {}),
    ...(o.scrollRef ? { scrollRef: o.scrollRef } : {}),
    dragImageOf: (_id, grip) => grip.closest('[data-task-id]') ?? grip,
    onDrop: (d) => o.onDrop(d.source, d.target),
  });
  const lifted = engine.state.status === 'lifted' ? engine.state.source : null;
  const over = engine.state.status === 'lifted' ? engine.state.over : null;
  return {
    lifted,
    /** How the lifted task is carried: pointer, touch or keyboard. */
    driver: engine.state.status === 'lifted' ? engine.state.driver : null,
    /** Drag wiring for a task's grip (its row or card), or null when it cannot be dragged. */
    gripOf: (taskId: string) => (off || o.readonlyOf(taskId) ? null : engine.gripProps(taskId)),
    targetOf: (target: string) => engine.targetProps(target, true),
    markOf: (target: string): DropMark => (over && over.target === target ? { valid: over.valid, reason: over.reason ?? null } : null),
    cancel: engine.cancel,
    lift: engine.lift,
  };
}

export type DropZones = ReturnType<typeof useDropZones>;

export type DropZoneProps = {
  readonly zones: DropZones;
  readonly target: string;
  readonly className: string;
  readonly as?: ElementType;
  readonly children: ReactNode;
  readonly labelledBy?: string;
};

/** One target: the drop mark while a valid drag is over it, the refusal text while a refused one is. */
export function DropZone(p: DropZoneProps) {
  const { tt } = useI18n();
  const Tag = p.as ?? 'section';
  const mark = p.zones.markOf(p.target);
  return (
    <Tag {...p.zones.targetOf(p.target)} data-drop={p.target} aria-labelledby={p.labelledBy}
      className={classNames(p.className, mark?.valid === true && 'is-drop-target', mark?.valid === false && 'is-drop-invalid')}>
      {p.children}
      {mark?.valid === false && mark.reason ? <span className="drop-label is-invalid" role="status">{dndText(tt, mark.reason)}</span> : null}
    </Tag>
  );
}

/** The text a move's refusal shows on its target; "unchanged" shows nothing. */
export function refusalMessage(reason: string | null): DndMessage | null {
  if (reason === null || reason === 'unchanged') return null;
  if (reason === 'overdueTarget') return { key: 'up.noDropOverdue' };
  if (reason === 'autoParent') return { key: 'board.derivedStatus' };
  return { key: 'ti.invalid' };
}
