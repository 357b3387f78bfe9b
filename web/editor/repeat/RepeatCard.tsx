// The custom card of the repeat builder: every, unit, the month's day or
// weekday, the weekdays, and how the series ends.
import { useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { LocalDate } from '../../core/calendar/local-date';
import { CalendarPopover } from '../../ui/kit/CalendarPopover';
import { Segmented } from '../../ui/kit/ChoiceGroup';
import { DateField } from '../../ui/kit/DateField';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { NumberField } from '../../ui/kit/NumberField';
import { TextSelect } from '../details/TextSelect';
import type { RepeatBuilderRules } from './repeat-rules';
import { REPEAT_MAX, REPEAT_MIN, type RepeatEdit, type RepeatEndsKind, type RepeatState, type RepeatUnit } from './repeat-state';
import { useBoundedNumber } from './use-bounded-number';

const UNITS: readonly RepeatUnit[] = ['day', 'week', 'month', 'year'];
const ORDINALS: Readonly<Record<number, string>> = { 1: 'rep.ordinal.first', 2: 'rep.ordinal.second', 3: 'rep.ordinal.third', 4: 'rep.ordinal.fourth', [-1]: 'rep.ordinal.last' };

type Props = {
  readonly state: RepeatState;
  readonly base: LocalDate;
  readonly today: LocalDate;
  readonly rules: RepeatBuilderRules;
  readonly onEdit: (edit: RepeatEdit) => void;
};

function OutOfRange() {
  const { t } = useI18n();
  return <InlineMessage tone="error">{t('form.outOfRange', { min: REPEAT_MIN, max: REPEAT_MAX })}</InlineMessage>;
}

function WeekdayChips({ state, onEdit }: Pick<Props, 'state' | 'onEdit'>) {
  const i18n = useI18n();
  const first = i18n.fmt.weekStart();
  const days = [0, 1, 2, 3, 4, 5, 6].map((i) => (first + i) % 7);
  return (
    <div className="row row--8">
      <span className="t-label">{i18n.t('rep.on')}</span>
      <div className="row row--4 repeat-days">
        {days.map((d) => (
          <button key={d} type="button" className="filter-chip repeat-day" aria-pressed={state.weekdays.includes(d) ? 'true' : 'false'}
            aria-label={i18n.fmt.weekdayName(d, 'weekdayNarrow')} aria-description={i18n.fmt.weekdayName(d)} data-tip={i18n.fmt.weekdayName(d)}
            onClick={() => onEdit({ kind: 'weekday', day: d })}>
            {i18n.fmt.weekdayName(d, 'weekdayNarrow')}
          </button>
        ))}
      </div>
    </div>
  );
}

function EndDate({ state, base, today, rules, onEdit }: Props) {
  const i18n = useI18n();
  const [open, setOpen] = useState(false);
  const [refused, setRefused] = useState(false);
  const inError = refused || state.until < base;
  const picks = [
    { label: 'date.today', value: today },
    { label: 'date.tomorrow', value: rules.addDays(today, 1) },
    { label: 'date.nextWeek', value: rules.addDays(today, 7) },
  ];
  return (
    <div className="col col--4">
      <DateField id="anchor-repeat-until" value={state.until} valueText={i18n.fmt.date(state.until, 'medium')} placeholder="rep.endDate"
        aria="rep.endDate" error={inError} open={open} onOpenChange={(next) => setOpen(next)} />
      {open ? (
        <CalendarPopover anchorId="anchor-repeat-until" open child align="start" autoFocus label="rep.endDate" value={state.until} today={today}
          quickPicks={picks} weekStart={i18n.fmt.weekStart()}
          onPick={(date) => {
            if (date === null) return;
            if (date < base) setRefused(true);
            else {
              setRefused(false);
              onEdit({ kind: 'until', date });
            }
          }}
          onOpenChange={(next) => setOpen(next)} />
      ) : null}
      {inError ? <InlineMessage tone="error">{i18n.t('rep.untilBeforeDue', { date: i18n.fmt.date(base, 'medium') })}</InlineMessage> : null}
    </div>
  );
}

export function RepeatCard({ state, base, today, rules, onEdit }: Props) {
  const i18n = useI18n();
  const interval = useBoundedNumber(state.interval, (value) => onEdit({ kind: 'interval', value }), i18n.parse.number);
  const count = useBoundedNumber(state.count, (value) => onEdit({ kind: 'count', value }), i18n.parse.number);
  const ordinal = ORDINALS[rules.weekdayOrdinal(base)] ?? 'rep.ordinal.last';
  const ends = (value: string) => onEdit({ kind: 'ends', ends: value as RepeatEndsKind });
  // Without a repeat the card stays in view but takes no input: it describes no rule.
  const off = state.preset === 'none';
  return (
    <fieldset className="editor-card col col--12 repeat-card" disabled={off} aria-disabled={off ? 'true' : undefined}>
      <div className="row row--8">
        <span className="t-label">{i18n.t('rep.every')}</span>
        <NumberField value={interval.text} width={110} min={REPEAT_MIN} max={REPEAT_MAX} aria={i18n.tt('rep.every')} error={interval.error}
          onValueChange={interval.onValueChange} onCommit={interval.onCommit} />
        <TextSelect id="repeat-unit" label={i18n.tt('rep.unit.label')} shown={i18n.tt(`rep.unit.${state.unit}`, { n: state.interval })}
          options={UNITS.map((u) => ({ value: u, text: i18n.tt(`rep.unit.${u}`, { n: state.interval }) }))} selected={state.unit}
          onPick={(u) => onEdit({ kind: 'unit', unit: u as RepeatUnit })} />
      </div>
      {interval.error ? <OutOfRange /> : null}
      {state.unit === 'month' ? (
        <Segmented size="sm" label={i18n.tt('rep.unit.label')} value={state.monthlyOn}
          options={[
            { value: 'day', label: i18n.t('rep.onDay', { n: Number(base.slice(8, 10)) }) },
            { value: 'weekday', label: i18n.t('rep.onOrdinal', { ordinal: i18n.tt(ordinal), weekday: i18n.fmt.weekdayName(rules.weekdayOf(base)) }) },
          ]}
          onValueChange={(v) => onEdit({ kind: 'monthlyOn', on: v as 'day' | 'weekday' })} />
      ) : null}
      {state.unit === 'week' ? <WeekdayChips state={state} onEdit={onEdit} /> : null}
      <div className="row row--8">
        <span className="t-label">{i18n.t('rep.ends')}</span>
        <Segmented size="sm" label={i18n.tt('rep.ends')} value={state.ends} onValueChange={ends}
          options={[{ value: 'never', label: i18n.t('rep.never') }, { value: 'on', label: i18n.t('rep.onDate') }, { value: 'after', label: i18n.t('rep.after') }]} />
      </div>
      {state.ends === 'after' ? (
        <div className="col col--4">
          <NumberField value={count.text} width={190} min={REPEAT_MIN} max={REPEAT_MAX} unit={i18n.countUnit('rep.countUnit', state.count)}
            aria={i18n.tt('rep.after')} error={count.error} onValueChange={count.onValueChange} onCommit={count.onCommit} />
          {count.error ? <OutOfRange /> : null}
        </div>
      ) : null}
      {state.ends === 'on' ? <EndDate state={state} base={base} today={today} rules={rules} onEdit={onEdit} /> : null}
    </fieldset>
  );
}
