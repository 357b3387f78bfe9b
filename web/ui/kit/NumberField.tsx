// An integer field with decrease and increase buttons that repeat while held.
import { useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { useStepperRepeat } from '../interaction/stepper-repeat';
import { protoStyle } from '../style/proto-style';
import { useFieldClaim } from './field-context';
import { clampTo, readInteger, stepFrom, stepKeyOf } from './number-steps';
import { inputFrameClasses, isComposing } from './TextField';

export type NumberFieldProps = {
  readonly value?: string;
  readonly defaultValue?: string;
  readonly now?: number;
  readonly unit?: string;
  readonly aria?: string;
  readonly describedBy?: string;
  readonly size?: 'sm' | 'lg';
  readonly width?: number;
  readonly min?: number;
  readonly max?: number;
  readonly error?: boolean;
  readonly disabled?: boolean;
  readonly readonly?: boolean;
  readonly onValueChange?: (text: string) => void;
  readonly onCommit?: (value: number | null) => void;
};

function StepButton({ dir, label, atBound, off, onStep }: { dir: 1 | -1; label: string; atBound: boolean; off: boolean; onStep: () => void }) {
  const repeat = useStepperRepeat({ onStep, disabled: off || atBound });
  return (
    <button
      type="button"
      className="number-field__step"
      tabIndex={-1}
      aria-label={label}
      aria-disabled={atBound || off ? 'true' : undefined}
      data-step={dir > 0 ? 'up' : 'down'}
      {...repeat}
      // A keyboard or assistive activation has no pointer press: it steps once.
      onClick={(e: MouseEvent) => {
        if (e.detail === 0 && !off && !atBound) onStep();
      }}
    >
      <Icon name={dir > 0 ? 'act.increase' : 'act.decrease'} size="sm" />
    </button>
  );
}

export function NumberField(p: NumberFieldProps) {
  const { tt, parse, fmt } = useI18n();
  const claimed = useFieldClaim();
  const [own, setOwn] = useState(p.defaultValue ?? '');
  const text = p.value ?? own;
  // The newest text, ahead of the render: a held button steps faster than renders may come.
  const latest = useRef(text);
  latest.current = text;
  const bounds = { min: p.min, max: p.max };
  const parsed = readInteger(text, parse.number);
  const off = Boolean(p.disabled || p.readonly);
  const write = (next: string) => {
    latest.current = next;
    if (p.value === undefined) setOwn(next);
    p.onValueChange?.(next);
  };
  const commitText = (t: string) => {
    const n = readInteger(t, parse.number);
    p.onCommit?.(n === null ? null : clampTo(n, bounds));
  };
  const setNumber = (n: number) => {
    write(fmt.num(n, { useGrouping: false }));
    p.onCommit?.(n);
  };
  const step = (delta: number) => setNumber(stepFrom(latest.current, delta, bounds, parse.number));
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (isComposing(e) || off) return;
    if (e.key === 'Enter') {
      commitText(e.currentTarget.value);
      return;
    }
    const k = stepKeyOf(e.key, bounds);
    if (!k) return;
    e.preventDefault();
    if ('to' in k) setNumber(k.to);
    else step(k.delta);
  };
  const unitText = p.unit ? ` ${p.unit}` : '';
  return (
    <div className={inputFrameClasses(p, 'number-field')} style={protoStyle('overlays.9f3221a7', [p.width ?? 120])}>
      <StepButton dir={-1} label={tt('form.decrease')} off={off} atBound={parsed !== null && p.min !== undefined && parsed <= p.min} onStep={() => step(-1)} />
      <input
        type="text"
        inputMode="numeric"
        role="spinbutton"
        id={claimed?.id}
        aria-label={p.aria}
        aria-describedby={p.describedBy ?? claimed?.describedBy}
        aria-valuenow={p.now ?? parsed ?? undefined}
        aria-valuemin={p.min}
        aria-valuemax={p.max}
        aria-valuetext={`${text}${unitText}`}
        aria-invalid={p.error ? 'true' : undefined}
        disabled={p.disabled}
        readOnly={p.readonly}
        value={text}
        onChange={(e) => write(e.target.value)}
        onKeyDown={onKeyDown}
        onBlur={(e) => commitText(e.currentTarget.value)}
      />
      {p.unit ? <span className="input__affix">{p.unit}</span> : null}
      <StepButton dir={1} label={tt('form.increase')} off={off} atBound={parsed !== null && p.max !== undefined && parsed >= p.max} onStep={() => step(1)} />
    </div>
  );
}
