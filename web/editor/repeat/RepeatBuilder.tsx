// The repeat dialog: presets, the custom card and a summary of the rule
// the choices make; Save hands that rule over.
import { useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { LocalDate } from '../../core/calendar/local-date';
import type { RecurrenceRule } from '../../core/records/recurrence-rule';
import type { RepeatPresetKind } from '../../core/recurrence/presets';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { RadioGroup } from '../../ui/kit/ChoiceGroup';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { RepeatCard } from './RepeatCard';
import type { RepeatBuilderRules } from './repeat-rules';
import { editRepeat, repeatBase, repeatBuilderState, repeatRuleOf, type RepeatEdit } from './repeat-state';
import { repeatText, repeatTextWithEnd } from './repeat-text';

export type RepeatBuilderProps = {
  readonly rule: RecurrenceRule | null;
  readonly rules: RepeatBuilderRules;
  readonly due: LocalDate | null;
  readonly today: LocalDate;
  readonly focus?: boolean;
  readonly onSave: (rule: RecurrenceRule | null) => void;
  readonly onCancel: () => void;
};

const PRESETS: readonly RepeatPresetKind[] = ['none', 'daily', 'weekdays', 'weekly', 'monthly', 'monthlyNth', 'yearly', 'custom'];

function usePresetLabels(base: LocalDate, due: LocalDate | null, rules: RepeatBuilderRules) {
  const i18n = useI18n();
  const weekend = i18n.fmt.weekInfo().weekend;
  const nth = due === null ? null : rules.presetRule('monthlyNth', due, weekend);
  return (preset: RepeatPresetKind): string => {
    switch (preset) {
      case 'weekdays': return i18n.tt('rep.weekdays', { range: i18n.fmt.workWeekRange() });
      case 'monthlyNth': return nth ? repeatText(i18n, nth) : '';
      case 'yearly': return i18n.tt('rep.yearly', { date: i18n.fmt.date(base, 'short') });
      default: return i18n.tt(`rep.${preset}`);
    }
  };
}

export function RepeatBuilder(p: RepeatBuilderProps) {
  const i18n = useI18n();
  const week = i18n.fmt.weekInfo();
  const base = repeatBase(p.due, p.today);
  const [state, setState] = useState(() => repeatBuilderState(p.rule, p.due, p.today, week.work, p.rules.weekdayOf));
  const edit = (e: RepeatEdit) => setState((s) => editRepeat(s, e));
  const label = usePresetLabels(base, p.due, p.rules);
  const rule = repeatRuleOf(state, base, week.weekend, p.rules);
  const next = rule ? p.rules.nextOccurrence(base, rule) : null;
  const summary = rule === null ? i18n.tt('repeat.none')
    : next === null ? i18n.tt('rep.summaryLast', { rule: repeatTextWithEnd(i18n, rule) })
    : i18n.tt('rep.summaryMoves', { rule: repeatTextWithEnd(i18n, rule), next: i18n.fmt.date(next, 'medium') });
  const presets = PRESETS.filter((k) => k !== 'monthlyNth' || p.due !== null);
  return (
    <Dialog title="rep.title" size="sm" id="repeatBuilder" focus={p.focus} onSubmit={() => p.onSave(rule)} onClose={() => p.onCancel()}
      footer={<FormActions secondary={<Button label={i18n.t('common.cancel')} onClick={p.onCancel} />}
        primary={<Button variant="primary" label={i18n.t('common.save')} act="saveRepeat" onClick={() => p.onSave(rule)} />} />}>
      <div className="col col--16 repeat-builder">
        <RadioGroup label={i18n.tt('rep.title')} value={state.preset} options={presets.map((k) => ({ value: k, label: label(k) }))}
          onValueChange={(v) => edit({ kind: 'preset', preset: v as RepeatPresetKind })} />
        <RepeatCard state={state} base={base} today={p.today} rules={p.rules} onEdit={edit} />
        <Callout icon="field.repeat" title={i18n.t('rep.summaryTitle')} role="status">{summary}</Callout>
      </div>
    </Dialog>
  );
}
