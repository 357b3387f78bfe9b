// Importance and urgency as level pickers written through the save model,
// and the small matrix that shows the quadrant they give.
import { useI18n } from '../../app/AppRoot';
import { isLevel, levelFromNumber, levelRank } from '../../core/levels';
import { quadrantOf } from '../../core/tasks/due';
import { PriorityBadge, type Quadrant } from '../../ui/kit/badges';
import { LevelPicker } from '../../ui/kit/LevelPicker';
import type { TaskDetails } from '../../views/models/task-details';
import { keptOr, useFieldSave } from './field-save';
import { PropRow } from './PropRow';

const CELLS: readonly Exclude<Quadrant, 'none'>[] = ['do', 'schedule', 'delegate', 'drop'];

export function MiniMatrix({ q, editable }: { readonly q: Quadrant; readonly editable: boolean }) {
  const i18n = useI18n();
  return (
    <div className="col col--4">
      <div className="details-matrix" role="figure" aria-label={i18n.tt('prio.legendAria', { q: i18n.tt(`prio.${q}`) })}>
        <span />
        <span className="mini-matrix__axis">{i18n.t('prio.axisUrgent')}</span>
        <span className="mini-matrix__axis">{i18n.t('prio.axisNotUrgent')}</span>
        {[0, 1].map((row) => [
          <span key={`axis-${row}`} className="mini-matrix__axis">{i18n.t(row === 0 ? 'prio.axisImportant' : 'prio.axisNotImportant')}</span>,
          ...[0, 1].map((col) => {
            const cell = CELLS[row * 2 + col] as Exclude<Quadrant, 'none'>;
            return (
              <span key={cell} className="details-matrix__cell" data-q={cell} aria-current={cell === q ? 'true' : undefined}>
                <PriorityBadge q={cell} label />
              </span>
            );
          }),
        ])}
      </div>
      {editable && q === 'none' ? (
        <span className="t-caption t-secondary">{i18n.t('prio.none')} · {i18n.t('prio.prompt')}</span>
      ) : null}
    </div>
  );
}

const LEVELS = ['importance', 'urgency'];

export function PriorityRows({ task }: { readonly task: TaskDetails }) {
  const i18n = useI18n();
  const save = useFieldSave(LEVELS);
  const level = (field: 'importance' | 'urgency', stored: number) => {
    const kept = keptOr<unknown>(save, field, stored);
    return isLevel(kept) ? levelRank[kept] : stored;
  };
  const importance = level('importance', task.importance);
  const urgency = level('urgency', task.urgency);
  const pick = (field: 'importance' | 'urgency', current: number) => (next: number) => {
    if (next !== current) void save.model.choose(field, levelFromNumber(next));
  };
  return (
    <PropRow icon="field.priority" label="prio.label" block>
      <fieldset className="details-prio" disabled={task.readonly}>
        <div className="prio-row">
          <span className="t-label">{i18n.t('imp.label')}</span>
          <LevelPicker kind="imp" size="sm" value={importance} onValueChange={pick('importance', importance)} />
        </div>
        <div className="prio-row">
          <span className="t-label">{i18n.t('urg.label')}</span>
          <LevelPicker kind="urg" size="sm" value={urgency} onValueChange={pick('urgency', urgency)} />
        </div>
        <MiniMatrix q={quadrantOf(levelFromNumber(importance), levelFromNumber(urgency)) ?? 'none'} editable={!task.readonly} />
      </fieldset>
    </PropRow>
  );
}
