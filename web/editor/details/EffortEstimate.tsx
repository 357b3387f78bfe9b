// Effort in points and the time estimate: typed text stays in the field
// until it commits; a refused text shows its message and writes nothing.
import { useRef, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import { parseDuration } from '../../core/duration';
import { K } from '../../core/k';
import { InfoTip } from '../../ui/interaction/Tooltip';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { NumberField } from '../../ui/kit/NumberField';
import { TextField } from '../../ui/kit/TextField';
import type { TaskDetails } from '../../views/models/task-details';
import { keptOr, useFieldSave } from './field-save';
import { effortWidth, parseEffort, parseEstimate } from './field-text';
import { PropRow } from './PropRow';

type Props = { readonly task: TaskDetails };

const EFFORT = ['effort'];
const ESTIMATE = ['estimateSeconds'];

export function EffortRow({ task }: Props) {
  const i18n = useI18n();
  const save = useFieldSave(EFFORT);
  const [text, setText] = useState<string | null>(null);
  const [error, setError] = useState(false);
  // A step button reports its text and commits in one go, ahead of the render.
  const typed = useRef<string | null>(null);
  if (task.derived) {
    return (
      <PropRow icon="field.effort" label="task.effort">
        <div className="col col--4">
          <span className="input input--sm is-readonly details-rollup">{i18n.t('pts', { n: task.effortRollup ?? 0 })}</span>
          <span className="t-caption t-secondary">{i18n.t('effort.parentHint')}</span>
        </div>
      </PropRow>
    );
  }
  const stored = keptOr<number | null>(save, 'effort', task.effort ?? null);
  const shown = text ?? (stored === null ? '' : i18n.fmt.num(stored, { useGrouping: false }));
  const typingBad = text !== null && text.trim() !== '' && parseEffort(text, i18n.parse.number) === null;
  const type = (t: string) => {
    typed.current = t;
    setText(t);
  };
  const commit = () => {
    if (typed.current === null) return;
    const value = parseEffort(typed.current, i18n.parse.number);
    if (value === null) {
      setError(true);
      return;
    }
    setError(false);
    typed.current = null;
    setText(null);
    if (value !== stored) void save.model.choose('effort', value);
  };
  const errorId = 'effort-error';
  const n = stored ?? 0;
  return (
    <PropRow icon="field.effort" label="task.effort">
      <div className="col col--4">
        <div className="row row--4">
          <NumberField value={shown} min={0} unit={i18n.countUnit('effort.unit', n)} aria={i18n.tt('task.effort')}
            width={effortWidth(shown)} readonly={task.readonly} error={error || typingBad} describedBy={error ? errorId : undefined}
            onValueChange={type} onCommit={commit} />
          <InfoTip name="effort.about" text={i18n.tt('task.effortHint', { n: K.effortDefault })} />
        </div>
        {error ? <InlineMessage tone="error" id={errorId}>{i18n.t('effort.error', { min: 0 })}</InlineMessage> : null}
      </div>
    </PropRow>
  );
}

export function EstimateRow({ task }: Props) {
  const i18n = useI18n();
  const save = useFieldSave(ESTIMATE);
  const [text, setText] = useState<string | null>(null);
  const [error, setError] = useState(false);
  const stored = keptOr<number | null>(save, 'estimateSeconds', task.estimateSeconds ?? null);
  const shown = text ?? (stored === null ? '' : i18n.fmt.dur(Math.round(stored / 60)));
  const commit = () => {
    if (text === null) return;
    const parsed = parseEstimate(text, parseDuration);
    if (!parsed.ok) {
      setError(true);
      return;
    }
    setText(null);
    if (parsed.seconds !== stored) void save.model.choose('estimateSeconds', parsed.seconds);
  };
  const errorId = 'estimate-error';
  return (
    <PropRow icon="field.estimate" label="task.estimate">
      <div className="col col--4">
        <TextField value={shown} aria={i18n.tt('task.estimate')} size="sm" readonly={task.readonly} error={error}
          placeholder={i18n.tt('task.estimatePh', { ex: i18n.fmt.dur(90) })} describedBy={error ? errorId : undefined}
          onValueChange={(t) => {
            setText(t);
            setError(false);
          }}
          onCommit={commit} />
        {error ? (
          <InlineMessage tone="error" id={errorId}>{i18n.t('estimate.error', { a: i18n.fmt.dur(45), b: i18n.fmt.dur(90) })}</InlineMessage>
        ) : null}
      </div>
    </PropRow>
  );
}
