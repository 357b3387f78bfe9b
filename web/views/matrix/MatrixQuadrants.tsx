// The four quadrants of the matrix, each a drop target with its rows as a
// small tree; a valid drag over a quadrant previews the levels it would give.
import { useMemo, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { Level } from '../../core/levels';
import { Icon } from '../../ui/icon';
import { CountBadge } from '../../ui/kit/badges';
import { IconButton } from '../../ui/kit/IconButton';
import type { ListTreeRow } from '../list/list-tree';
import { DropZone, type DropZones } from '../tasks/DropZone';
import { TaskTree } from '../tasks/TaskTree';
import type { TaskRowHandlers } from '../tasks/TaskRow';
import type { TaskFacts } from '../tasks/move-targets';
import { applyQuadrant, type MatrixModel, type MatrixQuadrant } from './matrix-model';

const DIGIT: Readonly<Record<Level, number>> = { none: 0, low: 1, medium: 2, high: 3 };

export const treeRowsOf = (rows: MatrixQuadrant['rows']): ListTreeRow[] => rows.map((r) => ({ task: r.task, depth: 0, parentId: null, expanded: false }));

export type MatrixRowProps = {
  readonly zones: DropZones;
  readonly panelTask: string | null;
  readonly menuTask: string | null;
  readonly renaming: string | null;
  readonly handlers: TaskRowHandlers;
};

/** A quadrant's rows: one tab stop, remembered per quadrant; a long quadrant renders only the cards in view. */
export function MatrixRows({ rows, label, p }: { readonly rows: MatrixQuadrant['rows']; readonly label: string; readonly p: MatrixRowProps }) {
  const [active, setActive] = useState<string | null>(null);
  const treeRows = useMemo(() => treeRowsOf(rows), [rows]);
  return (
    <TaskTree rows={treeRows} label={label} flat windowed="list" activeId={active} onActive={setActive} anchorId="anchor-rowmenu" on={p.handlers}
      keep={[p.panelTask, p.menuTask, p.renaming, p.zones.lifted]}
      rowState={(row) => ({
        density: 'compact', selected: row.task.id === p.panelTask, menuOpen: row.task.id === p.menuTask,
        renaming: row.task.id === p.renaming, dragging: p.zones.lifted === row.task.id,
      })}
      drag={(row) => {
        const grip = p.zones.gripOf(row.task.id);
        return grip ? { grip, target: {}, onDragStart: grip.onDragStart } : null;
      }} />
  );
}

function Preview({ facts, quadrant }: { readonly facts: TaskFacts; readonly quadrant: MatrixQuadrant['key'] }) {
  const { tt } = useI18n();
  const after = applyQuadrant(facts, quadrant);
  const level = (axis: 'imp' | 'urg', l: Level, changed: boolean) => {
    const text = tt(`${axis}.${DIGIT[l]}`);
    return changed ? `**${text}**` : text;
  };
  const imp = level('imp', after.importance, after.importance !== facts.importance);
  const urg = level('urg', after.urgency, after.urgency !== facts.urgency);
  return <div className="quad__preview t-caption" aria-hidden="true">{tt('mx.levels', { imp, urg }).split('**').map((bit, i) => (i % 2 ? <strong key={i}>{bit}</strong> : bit))}</div>;
}

export type MatrixQuadrantsProps = MatrixRowProps & {
  readonly model: MatrixModel;
  readonly liftedFacts: TaskFacts | null;
  readonly onAdd: (q: MatrixQuadrant['key']) => void;
};

export function MatrixQuadrants(p: MatrixQuadrantsProps) {
  const { tt } = useI18n();
  const axis = (key: string, cls: string) => <div className={`matrix__axis ${cls} t-label t-secondary`}>{tt(key)}</div>;
  const quad = (q: MatrixQuadrant) => {
    const mark = p.zones.markOf(q.key);
    return (
      <DropZone key={q.key} zones={p.zones} target={q.key} className={`quad quad--${q.key}`} labelledBy={`quad-${q.key}`}>
        <header className="quad__head">
          <div className="quad__title">
            <span className="prio" data-q={q.key}><Icon name={`prio.${q.key}`} size="sm" /></span>
            <h2 className="t-label" id={`quad-${q.key}`}>{tt(`prio.${q.key}`)}</h2>
            <CountBadge n={q.count} sr={tt('tasks.n', { n: q.count })} />
            <IconButton icon="act.add" size="sm" label={tt('board.addTo')} act="addToQuadrant" arg={q.key} onClick={() => p.onAdd(q.key)} />
          </div>
          <div className="quad__hint">{tt(`mx.hint.${q.key}`)}</div>
        </header>
        <div className="quad__body">
          {mark?.valid && p.liftedFacts ? <Preview facts={p.liftedFacts} quadrant={q.key} /> : null}
          {q.rows.length === 0 ? <p className="quad__empty t-caption t-secondary">{tt('mx.emptyQuad')}</p> : <MatrixRows rows={q.rows} label={tt(`prio.${q.key}`)} p={p} />}
        </div>
      </DropZone>
    );
  };
  const [doQ, scheduleQ, delegateQ, dropQ] = p.model.quadrants;
  return (
    <div className="matrix">
      <div aria-hidden="true" />
      {axis('prio.axisUrgent', 'matrix__axis--col')}
      {axis('prio.axisNotUrgent', 'matrix__axis--col')}
      {axis('prio.axisImportant', 'matrix__axis--row')}
      {doQ ? quad(doQ) : null}
      {scheduleQ ? quad(scheduleQ) : null}
      {axis('prio.axisNotImportant', 'matrix__axis--row')}
      {delegateQ ? quad(delegateQ) : null}
      {dropQ ? quad(dropQ) : null}
    </div>
  );
}
