// The buckets of the upcoming view as one tree: each head a level-one item
// that folds with the side arrows, its rows at level two.
import { useMemo, useState, type KeyboardEvent, type RefObject } from 'react';
import { useI18n } from '../../app/AppRoot';
import { CountBadge } from '../../ui/kit/badges';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { EmptyState } from '../../ui/kit/structure';
import { Icon } from '../../ui/icon';
import { navKeyOf } from '../../ui/interaction/nav-keys';
import { useDirection } from '../../ui/overlay/direction';
import { usePendingFocus } from '../../ui/virtual/use-pending-focus';
import { WindowedRows } from '../../ui/virtual/WindowedRows';
import type { ViewOptionValues } from '../frame/view-options';
import { DropZone, type DropZones } from '../tasks/DropZone';
import { TaskRow } from '../tasks/TaskRow';
import { useTaskRowWindow } from '../tasks/use-task-row-window';
import { headId, isCollapsed, stepStop, stopId, upcomingStops } from './upcoming-keys';
import type { UpcomingBucketModel, UpcomingKey, UpcomingModel } from './upcoming-model';
import { dateRangeText } from '../../ui/kit/date-range';

export type BucketHandlers = {
  readonly toggleBucket: (key: UpcomingKey) => void;
  readonly open: (id: string) => void;
  readonly toggleDone: (id: string) => void;
  readonly menu: (id: string, point: { x: number; y: number } | null) => void;
  readonly rename: (id: string, title: string) => unknown;
  readonly cancelRename: () => void;
};

export type UpcomingBucketsProps = {
  readonly model: UpcomingModel;
  readonly options: ViewOptionValues;
  readonly zones: DropZones;
  readonly today: string;
  readonly panelTask: string | null;
  readonly renaming: string | null;
  readonly menuTask: string | null;
  readonly scrollRef: RefObject<HTMLElement | null>;
  readonly keys: readonly UpcomingKey[];
  readonly on: BucketHandlers;
};

function BucketHead({ bucket, collapsed, active, onToggle }: { readonly bucket: UpcomingBucketModel; readonly collapsed: boolean; readonly active: boolean; readonly onToggle: () => void }) {
  const { tt, fmt } = useI18n();
  const range = bucket.range ? dateRangeText(tt, fmt, bucket.range.start, bucket.range.end) : null;
  return (
    <div id={headId(bucket.key)} role="treeitem" aria-level={1} aria-expanded={!collapsed} tabIndex={active ? 0 : -1}
      className="bucket__head" data-bucket={bucket.key} onClick={onToggle}>
      <Icon name={collapsed ? 'act.expand' : 'act.collapse'} size="sm" />
      <span className="bucket__title t-label">{tt(`up.${bucket.key}`)}</span>
      <CountBadge n={bucket.count} {...(bucket.key === 'overdue' ? { tone: 'danger' as const } : {})} sr={tt('tasks.n', { n: bucket.count })} />
      {range ? <span className="bucket__range t-caption t-secondary">{range}</span> : null}
    </div>
  );
}

type BucketRowsProps = Pick<UpcomingBucketsProps, 'zones' | 'panelTask' | 'renaming' | 'menuTask' | 'on'> & {
  readonly bucket: UpcomingBucketModel;
  readonly activeRow: string | null;
  readonly onFocusRow: (id: string) => void;
};

/** A bucket's rows; a long bucket renders the rows in view and the ones being worked with. */
function BucketRows(p: BucketRowsProps) {
  const { rows } = p.bucket;
  const ids = useMemo(() => rows.map((r) => r.task.id), [rows]);
  const win = useTaskRowWindow(ids, { enabled: true, section: true, keep: [p.activeRow, p.panelTask, p.renaming, p.menuTask, p.zones.lifted] });
  const renderRow = (i: number) => {
    const row = rows[i];
    const grip = p.zones.gripOf(row.task.id);
    return (
      <TaskRow key={row.task.id} anchorId="anchor-rowmenu"
        task={row.task}
        meta={{ ...(row.parentTitle !== null ? { parent: { title: row.parentTitle, context: 'other' as const } } : {}), ...(row.doneOn ? { doneOn: row.doneOn } : {}) }}
        state={{
          depth: 0, expanded: false, flat: true, position: { level: 2, pos: i + 1, size: rows.length },
          active: p.activeRow === row.task.id, selected: row.task.id === p.panelTask,
          renaming: row.task.id === p.renaming, menuOpen: row.task.id === p.menuTask, dragging: p.zones.lifted === row.task.id,
        }}
        drag={grip ? { grip, target: {}, onDragStart: grip.onDragStart } : null}
        on={{
          onOpen: p.on.open, onToggleDone: p.on.toggleDone, onToggleExpanded: () => undefined, onMenu: p.on.menu,
          onRename: p.on.rename, onCancelRename: p.on.cancelRename, onFocusRow: p.onFocusRow,
        }} />
    );
  };
  return (
    <div role="group" ref={win.originRef}>
      <WindowedRows segments={win.segments} spacers={win.spacers} row={renderRow} />
    </div>
  );
}

export function UpcomingBuckets(p: UpcomingBucketsProps) {
  const { tt } = useI18n();
  const dir = useDirection();
  const collapsed = (key: UpcomingKey) => isCollapsed(key, p.options);
  const stops = upcomingStops(p.model, collapsed);
  const [activeId, setActiveId] = useState<string | null>(null);
  const active = stops.find((s) => stopId(s) === activeId) ?? stops[0];
  const focusLater = usePendingFocus();
  if (p.model.nothingComingUp) return <EmptyState icon="nav.upcoming" title={tt('up.emptyTitle')} body={tt('up.emptyBody')} />;

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const target = e.target as HTMLElement;
    if (target.closest('input, textarea, [contenteditable="true"]') || e.nativeEvent.isComposing || e.altKey || e.ctrlKey || e.metaKey) return;
    const at = stops.findIndex((s) => stopId(s) === target.id);
    const stop = stops[at];
    if (!stop) return;
    const verb = navKeyOf(e.key, dir, true);
    if (verb === 'up' || verb === 'down' || verb === 'home' || verb === 'end') {
      e.preventDefault();
      const next = stops[stepStop(stops, at, verb)];
      if (next) {
        setActiveId(stopId(next));
        focusLater(stopId(next));
      }
    } else if (stop.kind === 'head' && (verb === 'next' || verb === 'prev')) {
      e.preventDefault();
      if (collapsed(stop.key) === (verb === 'next')) p.on.toggleBucket(stop.key);
    } else if (stop.kind === 'head' && (verb === 'enter' || verb === 'space')) {
      e.preventDefault();
      p.on.toggleBucket(stop.key);
    } else if (stop.kind === 'row' && verb === 'enter') {
      e.preventDefault();
      p.on.open(stop.id);
    }
  };

  return (
    <div className="upcoming__body" ref={(el) => { p.scrollRef.current = el?.closest('.view-body') ?? null; }}>
      {p.model.caughtUp ? <InlineMessage tone="success">{tt('up.caughtUp')}</InlineMessage> : null}
      <div role="tree" aria-label={tt('nav.upcoming')} className="upcoming__tree" onKeyDown={onKeyDown}
        onFocus={(e) => { if (stops.some((s) => stopId(s) === e.target.id)) setActiveId(e.target.id); }}>
        {p.model.buckets.map((bucket) => {
          const folded = collapsed(bucket.key);
          return (
            <DropZone key={bucket.key} zones={p.zones} target={bucket.key} as="div" className={`bucket bucket--${bucket.key}`}>
              <BucketHead bucket={bucket} collapsed={folded} active={active?.kind === 'head' && active.key === bucket.key} onToggle={() => p.on.toggleBucket(bucket.key)} />
              {folded ? null : (
                <BucketRows bucket={bucket} zones={p.zones} panelTask={p.panelTask} renaming={p.renaming} menuTask={p.menuTask} on={p.on}
                  activeRow={active?.kind === 'row' ? active.id : null} onFocusRow={(id) => setActiveId(`task-${id}`)} />
              )}
            </DropZone>
          );
        })}
      </div>
    </div>
  );
}
