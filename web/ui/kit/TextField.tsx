// The kit's one-line text input with its frame, affixes and commit rules.
import { useState, type KeyboardEvent, type ReactNode, type Ref } from 'react';
import { Icon } from '../icon';
import { classNames } from './class-names';
import { useFieldClaim } from './field-context';

export type TextFieldProps = {
  readonly type?: string;
  readonly value?: string;
  readonly defaultValue?: string;
  /** A secret's text is never held in view state: the field stays uncontrolled. */
  readonly secret?: boolean;
  readonly onValueChange?: (text: string) => void;
  readonly onCommit?: (text: string) => void;
  readonly placeholder?: string;
  readonly aria?: string;
  readonly id?: string;
  readonly name?: string;
  readonly size?: 'sm' | 'lg';
  readonly subtle?: boolean;
  readonly code?: boolean;
  readonly icon?: string;
  readonly prefix?: ReactNode;
  readonly suffix?: ReactNode;
  readonly trail?: ReactNode;
  readonly error?: boolean;
  readonly disabled?: boolean;
  readonly readonly?: boolean;
  readonly ltr?: boolean;
  readonly dir?: 'ltr' | 'rtl' | 'auto';
  readonly inputmode?: 'text' | 'numeric' | 'decimal' | 'email' | 'search' | 'tel' | 'url' | 'none';
  readonly autocomplete?: string;
  readonly input?: string;
  readonly cls?: string;
  readonly describedBy?: string;
  readonly role?: string;
  readonly maxLength?: number;
  readonly inputRef?: Ref<HTMLInputElement>;
  readonly inputAttrs?: Readonly<Record<string, string | number | undefined>>;
  readonly onKeyDown?: (e: KeyboardEvent<HTMLInputElement>) => void;
  readonly onKeyUp?: (e: KeyboardEvent<HTMLInputElement>) => void;
};

/** True while an input method composes: its Enter belongs to the composition. */
export const isComposing = (e: KeyboardEvent) => Boolean(e.nativeEvent.isComposing) || e.key === 'Process';

export const inputFrameClasses = (p: Pick<TextFieldProps, 'size' | 'subtle' | 'code' | 'error' | 'disabled' | 'readonly' | 'cls'>, ...extra: string[]) =>
  classNames('input', ...extra, p.size && `input--${p.size}`, p.subtle && 'input--subtle', p.code && 'input--code',
    p.error && 'has-error', p.disabled && 'is-disabled', p.readonly && 'is-readonly', p.cls);

export function TextField(p: TextFieldProps) {
  const claimed = useFieldClaim();
  const [own, setOwn] = useState(p.defaultValue ?? '');
  const controlled = p.value !== undefined && !p.secret;
  const describedBy = p.describedBy ?? claimed?.describedBy;
  return (
    <div className={inputFrameClasses(p)}>
      {p.icon ? <Icon name={p.icon} size="sm" /> : null}
      {p.prefix ? <span className="input__affix">{p.prefix}</span> : null}
      <input
        {...p.inputAttrs}
        ref={p.inputRef}
        type={p.type ?? 'text'}
        id={p.id ?? claimed?.id}
        name={p.name}
        role={p.role}
        {...(p.secret ? { defaultValue: p.defaultValue } : { value: controlled ? p.value : own })}
        placeholder={p.placeholder}
        aria-label={p.aria}
        aria-invalid={p.error ? 'true' : undefined}
        aria-describedby={describedBy}
        dir={p.ltr ? 'ltr' : (p.dir ?? 'auto')}
        inputMode={p.inputmode}
        autoComplete={p.autocomplete}
        maxLength={p.maxLength}
        disabled={p.disabled}
        readOnly={p.readonly}
        data-input={p.input}
        onChange={(e) => {
          if (!controlled && !p.secret) setOwn(e.target.value);
          p.onValueChange?.(e.target.value);
        }}
        onKeyDown={(e) => {
          p.onKeyDown?.(e);
          if (!e.defaultPrevented && e.key === 'Enter' && !isComposing(e)) p.onCommit?.(e.currentTarget.value);
        }}
        onKeyUp={p.onKeyUp}
        onBlur={(e) => p.onCommit?.(e.currentTarget.value)}
      />
      {p.suffix ? <span className="input__affix">{p.suffix}</span> : null}
      {p.trail}
    </div>
  );
}
