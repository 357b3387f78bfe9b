// The label column: a tree of groups, lists, locked places and tasks with
// one tab stop; the keys of the tree come from the pure key table.
import type { KeyboardEvent, MouseEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { Params } from '../../i18n/types';
import { Icon } from '../../ui/icon';
import { ColourDot, PriorityBadge } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { classNames } from '../../ui/kit/class-names';
import { useDirection } from '../../ui/overlay/direction';
import { protoStyle } from '../../ui/style/proto-style';
import type { WindowResult } from '../../ui/virtual/virtual-window';
import { WindowedRows } from '../../ui/virtual/WindowedRows';
import { rowIndent } from '../models/timeline-geometry';
import type { TimelineRow } from '../models/timeline-model';
import { RenameField } from '../tasks/RenameField';
import { treeKey, type TreeAction } from './timeline-keys';

export const labelRowId = (id: string) => `tl-row-${id}`;

/** The task whose label is being renamed in place, and what ends it. */
export type InlineRename = {
  readonly id: string | null;
  readonly commit: (id: string, title: string) => unknown;
  readonly cancel: () => void;
};

// The focus goes back to the row once the field is gone.
const refocusRow = (id: string) => requestAnimationFrame(() => document.getElementById(labelRowId(id))?.focus());

export type LabelProps = {
  readonly rows: readonly TimelineRow[];
  readonly window: WindowResult;
  readonly focusId: string | null;
  readonly selectedId: string | null;
  readonly onFocusRow: (id: string) => void;
  readonly onAction: (action: TreeAction, row: TimelineRow) => void;
  readonly onMenu: (row: TimelineRow, point: { x: number; y: number } | null) => void;
  readonly onUnlock: () => void;
  readonly rename: InlineRename;
};

type ContentProps = { readonly row: TimelineRow; readonly onToggle: () => void; readonly onUnlock: () => void; readonly rename: InlineRename };

function RowContent({ row, onToggle, onUnlock, rename }: ContentProps) {
  const { tt } = useI18n();
  switch (row.kind) {
    case 'project':
    case 'list': {
      const name = row.id === '_none' ? tt('ws.noProject') : row.name;
      return (
        <>
          <button type="button" className="tl-toggle" tabIndex={-1} aria-hidden="true" onClick={onToggle}>
            <Icon name={row.collapsed ? 'act.expand' : 'act.collapse'} size="sm" />
          </button>
          <ColourDot slot={row.slot} />
          <bdi className="tl-label__name" dir="auto">{name}</bdi>
          {row.kind === 'list' ? <span className="tl-label__count">{row.count}</span> : null}
        </>
      );
    }
    case 'locked':
      return (
        <>
          <Icon name="sec.lock" size="sm" />
          <bdi className="tl-label__name" dir="auto">{row.name}</bdi>
          <span className="t-caption t-secondary">{tt(row.list ? 'lock.locked' : 'lock.locked.project')}</span>
          <Button variant="link" size="sm" label={tt('lock.unlock')} act="unlock" tabIndex={-1} onClick={onUnlock} />
        </>
      );
    case 'task':
      return (
        <>
          {row.flat ? <ColourDot slot={row.slot} /> : null}
          <PriorityBadge q={row.task.quadrant} row />
          {rename.id === row.id
            ? <RenameField value={row.task.title} label={tt('common.rename')}
              onCommit={(title) => {
                const saved = rename.commit(row.id, title);
                refocusRow(row.id);
                return saved;
              }}
              onCancel={() => { rename.cancel(); refocusRow(row.id); }} />
            : <bdi className="tl-label__name" dir="auto">{row.task.title}</bdi>}
        </>
      );
  }
}

function ariaOf(row: TimelineRow, tt: (k: string, p?: Params) => string) {
  const level = row.kind === 'project' ? 1 : row.level + 1;
  const expanded = row.kind === 'project' || row.kind === 'list' ? !row.collapsed : undefined;
  const name = row.kind === 'task' ? row.task.title : row.id === '_none' ? tt('ws.noProject') : row.name;
  const label = row.kind === 'project' || row.kind === 'list' ? tt(row.collapsed ? 'tl.expandGroup' : 'tl.collapseGroup', { name }) : name;
  return { 'aria-level': level, 'aria-expanded': expanded, 'aria-label': label };
}

export function TimelineLabels(p: LabelProps) {
  const { tt } = useI18n();
  const dir = useDirection();
  const tabStop = p.focusId !== null && p.rows.some((r) => r.id === p.focusId) ? p.focusId : (p.rows[0]?.id ?? null);
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>, index: number) => {
    const row = p.rows[index];
    if ((e.key === 'F10' && e.shiftKey) || e.key === 'ContextMenu') {
      e.preventDefault();
      p.onMenu(row, null);
      return;
    }
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    const action = treeKey(p.rows, index, e.key, dir);
    if (action.kind === 'none') return;
    e.preventDefault();
    p.onAction(action, row);
  };
  const onContext = (e: MouseEvent, row: TimelineRow) => {
    e.preventDefault();
    p.onMenu(row, { x: e.clientX, y: e.clientY });
  };
  const renderRow = (index: number) => {
    const row = p.rows[index];
    const isTask = row.kind === 'task';
    return (
      <div key={`${row.kind}:${row.id}`} id={labelRowId(row.id)} role="treeitem" data-task-id={isTask ? row.id : undefined}
        className={classNames('tl-label', `tl-label--${row.kind}`, isTask && row.task.status === 'done' && 'is-done', p.selectedId === row.id && 'is-selected')}
        style={protoStyle('views.0a886891', [row.kind === 'project' ? 8 : rowIndent(row.kind, row.level, row.kind === 'task' ? row.flat : true)])}
        tabIndex={row.id === tabStop ? 0 : -1} aria-selected={p.selectedId === row.id}
        {...ariaOf(row, tt)}
        onFocus={() => p.onFocusRow(row.id)} onKeyDown={(e) => onKeyDown(e, index)} onContextMenu={(e) => onContext(e, row)}
        onClick={() => (isTask ? p.onAction({ kind: 'open', id: row.id }, row) : undefined)}>
        <RowContent row={row} onToggle={() => p.onAction({ kind: 'toggle', id: row.id }, row)} onUnlock={p.onUnlock} rename={p.rename} />
      </div>
    );
  };
  return (
    <div className="tl-labels" role="tree" aria-label={tt('tl.taskColumn')}>
      <WindowedRows segments={p.window.segments} spacers={p.window.spacers} row={renderRow} />
    </div>
  );
}
