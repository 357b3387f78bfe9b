// The tray of open tasks without priority: a bar that folds, and rows that
// each carry a quadrant picker.
import type { KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { Quadrant } from '../../core/records/fields';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { CountBadge } from '../../ui/kit/badges';
import { DropZone } from '../tasks/DropZone';
import { TaskRow } from '../tasks/TaskRow';
import type { MatrixModel } from './matrix-model';
import type { MatrixRowProps } from './MatrixQuadrants';
import { QuadrantPicker } from './QuadrantPicker';

export type MatrixTrayProps = MatrixRowProps & {
  readonly model: MatrixModel;
  readonly open: boolean;
  readonly onToggle: (open: boolean) => void;
  readonly onPick: (taskId: string, q: Quadrant) => void;
};

/** Down and Up move between the tray's rows. */
function onRowsKeyDown(e: KeyboardEvent<HTMLDivElement>): void {
  if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
  const row = (e.target as HTMLElement).closest('.task-row');
  if (!row || e.target !== row) return;
  const rows = [...e.currentTarget.querySelectorAll<HTMLElement>('.task-row')];
  const next = rows[rows.indexOf(row as HTMLElement) + (e.key === 'ArrowDown' ? 1 : -1)];
  if (!next) return;
  e.preventDefault();
  next.focus();
}

export function MatrixTray(p: MatrixTrayProps) {
  const { tt } = useI18n();
  if (p.model.trayCount === 0) return null;
  const rows = p.model.tray;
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
        <div className="mx-tray__rows" id="mx-tray-rows" role="tree" aria-label={tt('prio.none')} onKeyDown={onRowsKeyDown}>
          {rows.map((row, i) => {
            const grip = p.zones.gripOf(row.task.id);
            return (
              <div className="mx-tray__row" key={row.task.id}>
                <TaskRow task={row.task} anchorId="anchor-rowmenu" on={p.handlers}
                  state={{
                    depth: 0, expanded: false, flat: true, density: 'compact', position: { level: 1, pos: i + 1, size: rows.length }, active: i === 0,
                    selected: row.task.id === p.panelTask, menuOpen: row.task.id === p.menuTask, renaming: row.task.id === p.renaming,
                    dragging: p.zones.lifted === row.task.id,
                  }}
                  drag={grip ? { grip, target: {}, onDragStart: grip.onDragStart } : null} />
                {row.task.readonly ? null : <QuadrantPicker title={row.task.title} onPick={(q) => p.onPick(row.task.id, q)} />}
              </div>
            );
          })}
        </div>
      ) : null}
    </DropZone>
  );
}
