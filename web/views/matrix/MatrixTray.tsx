// The tray of open tasks without priority: a bar that folds, and rows that
// each carry a quadrant picker.
import { useMemo, useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { Quadrant } from '../../core/records/fields';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { CountBadge } from '../../ui/kit/badges';
import { usePendingFocus } from '../../ui/virtual/use-pending-focus';
import { WindowedRows } from '../../ui/virtual/WindowedRows';
import { DropZone } from '../tasks/DropZone';
import { rowElementId, TaskRow } from '../tasks/TaskRow';
import { useTaskRowWindow } from '../tasks/use-task-row-window';
import type { MatrixModel } from './matrix-model';
import type { MatrixRowProps } from './MatrixQuadrants';
import { QuadrantPicker } from './QuadrantPicker';

export type MatrixTrayProps = MatrixRowProps & {
  readonly model: MatrixModel;
  readonly open: boolean;
  readonly onToggle: (open: boolean) => void;
  readonly onPick: (taskId: string, q: Quadrant) => void;
};

const NO_IDS: readonly string[] = [];
const trayRowId = (taskId: string) => `mx-tray-${taskId}`;
const trayRowOf = (taskId: string) => document.getElementById(trayRowId(taskId));

/** The task Down or Up moves to from a focused tray row, or null. */
function stepOf(e: KeyboardEvent<HTMLDivElement>, ids: readonly string[]): string | null {
  if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return null;
  const row = e.target as HTMLElement;
  if (!row.classList.contains('task-row')) return null;
  const at = ids.indexOf(row.dataset.taskId ?? '');
  return at < 0 ? null : (ids[at + (e.key === 'ArrowDown' ? 1 : -1)] ?? null);
}

export function MatrixTray(p: MatrixTrayProps) {
  if (p.model.trayCount === 0) return null;
  return <TrayZone {...p} />;
}

function TrayZone(p: MatrixTrayProps) {
  const { tt } = useI18n();
  const rows = p.model.tray;
  const ids = useMemo(() => rows.map((r) => r.task.id), [rows]);
  const [focused, setFocused] = useState<string | null>(null);
  // Long trays render only the rows in view; the rows in use stay rendered.
  const win = useTaskRowWindow(p.open ? ids : NO_IDS, {
    enabled: true, section: true, rowElementOf: trayRowOf,
    keep: [focused, p.panelTask, p.menuTask, p.renaming, p.zones.lifted],
  });
  const focusLater = usePendingFocus();
  const onRowsKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const next = stepOf(e, ids);
    if (next === null) return;
    e.preventDefault();
    setFocused(next);
    focusLater(rowElementId(next));
  };
  const renderRow = (i: number) => {
    const row = rows[i];
    const grip = p.zones.gripOf(row.task.id);
    return (
      <div className="mx-tray__row" id={trayRowId(row.task.id)} key={row.task.id}>
        <TaskRow task={row.task} anchorId="anchor-rowmenu" on={{ ...p.handlers, onFocusRow: setFocused }}
          state={{
            depth: 0, expanded: false, flat: true, density: 'compact', position: { level: 1, pos: i + 1, size: rows.length }, active: i === 0,
            selected: row.task.id === p.panelTask, menuOpen: row.task.id === p.menuTask, renaming: row.task.id === p.renaming,
            dragging: p.zones.lifted === row.task.id,
          }}
          drag={grip ? { grip, target: {}, onDragStart: grip.onDragStart } : null} />
        {row.task.readonly ? null : <QuadrantPicker title={row.task.title} onPick={(q) => p.onPick(row.task.id, q)} />}
      </div>
    );
  };
  return (
    <DropZone zones={p.zones} target="none" className={p.open ? 'mx-tray is-open' : 'mx-tray'} labelledBy="mx-tray-title">
      <div className="mx-tray__bar">
        <button type="button" className="mx-tray__toggle" aria-expanded={p.open} aria-controls="mx-tray-rows" onClick={() => p.onToggle(!p.open)}>
          <Icon name={p.open ? 'act.collapse' : 'act.expand'} size="sm" />
          <span className="prio" data-q="none"><Icon name="prio.none" size="sm" /></span>
          <span className="t-label" id="mx-tray-title">{tt('prio.none')}</span>
          <CountBadge n={p.model.trayCount} />
        </button>
        <span className="mx-tray__hint t-caption t-secondary">{tt('mx.trayHint')}</span>
        {p.open ? null : <Button size="sm" variant="secondary" label={tt('mx.setPriority')} act="openTray" onClick={() => p.onToggle(true)} />}
      </div>
      {p.open ? (
        <div ref={win.originRef} className="mx-tray__rows" id="mx-tray-rows" role="tree" aria-label={tt('prio.none')} onKeyDown={onRowsKeyDown}>
          <WindowedRows segments={win.segments} spacers={win.spacers} row={renderRow} />
        </div>
      ) : null}
    </DropZone>
  );
}
