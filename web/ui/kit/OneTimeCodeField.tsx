// A one-time code: one real input, drawn as a row of digit cells.
import { useEffect, useRef, useState } from 'react';
import { K } from '../../core/k';
import { classNames } from './class-names';
import { codeDigits } from './code-text';
import { useFieldClaim } from './field-context';
import { isComposing } from './TextField';

export type OneTimeCodeFieldProps = {
  readonly length?: number;
  readonly value?: string;
  readonly defaultValue?: string;
  readonly error?: boolean;
  /** Already translated. */
  readonly aria?: string;
  readonly disabled?: boolean;
  readonly readonly?: boolean;
  readonly id?: string;
  readonly name?: string;
  readonly autoComplete?: string;
  readonly describedBy?: string;
  readonly onChange?: (code: string) => void;
  readonly onComplete?: (code: string) => void;
  readonly onSubmit?: (code: string) => void;
};

export function OneTimeCodeField(p: OneTimeCodeFieldProps) {
  const length = p.length ?? K.mfaDigits;
  const claimed = useFieldClaim();
  const [own, setOwn] = useState(codeDigits(p.defaultValue ?? '', length));
  const [focused, setFocused] = useState(false);
  const code = p.value === undefined ? own : codeDigits(p.value, length);
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (p.error) input.current?.select();
  }, [p.error]);
  const change = (raw: string) => {
    const next = codeDigits(raw, length);
    if (p.value === undefined) setOwn(next);
    p.onChange?.(next);
    if (next.length === length) p.onComplete?.(next);
  };
  const cells = Array.from({ length }, (_, i) => (
    <span key={i} className={classNames('code-field__cell', focused && i === Math.min(code.length, length - 1) && code.length < length && 'is-active', p.error && 'has-error')}>
      {code[i] ?? ''}
    </span>
  ));
  if (length === K.mfaDigits) cells.splice(3, 0, <span key="sep" className="code-field__sep" />);
  return (
    <>
      <div
        className="code-field"
        aria-hidden="true"
        onMouseDown={(e) => {
          e.preventDefault();
          input.current?.blur();
          input.current?.focus();
        }}
      >
        {cells}
      </div>
      <input
        ref={input}
        className="sr-only"
        id={p.id ?? claimed?.id}
        name={p.name}
        inputMode="numeric"
        autoComplete={p.autoComplete ?? 'one-time-code'}
        maxLength={length}
        aria-label={p.aria}
        aria-invalid={p.error ? 'true' : undefined}
        aria-describedby={p.describedBy ?? claimed?.describedBy}
        disabled={p.disabled}
        readOnly={p.readonly}
        value={code}
        onChange={(e) => change(e.target.value)}
        onPaste={(e) => {
          e.preventDefault();
          change(e.clipboardData.getData('text'));
        }}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !isComposing(e) && code.length === length) p.onSubmit?.(code);
        }}
        onFocus={() => setFocused(true)}
        onBlur={() => setFocused(false)}
      />
    </>
  );
}
