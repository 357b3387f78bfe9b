// Checkboxes: the bare box, a controlled or uncontrolled box, and a labelled field.
import { useId, useState, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { Icon } from '../icon';
import { classNames } from './class-names';

export type CheckState = boolean | 'mixed';

/** A mixed or clear box becomes checked; a checked one clears. */
export const nextCheckState = (state: CheckState): boolean => state !== true;

export type CheckboxProps = {
  readonly state: CheckState;
  readonly label?: string;
  readonly labelledBy?: string;
  readonly describedBy?: string;
  readonly disabled?: boolean;
  readonly error?: boolean;
  readonly decorative?: boolean;
  readonly act?: string;
  readonly arg?: string;
  readonly onClick?: (e: MouseEvent<HTMLElement>) => void;
  readonly onToggle?: (next: boolean) => void;
};

export function Checkbox(p: CheckboxProps) {
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (e.code !== 'Space' || e.altKey || e.ctrlKey || e.metaKey) return;
    // Always prevented, so Space never scrolls the page from a box.
    e.preventDefault();
    if (!e.repeat && !p.disabled) p.onToggle?.(nextCheckState(p.state));
  };
  return (
    <span
      className={classNames('checkbox', p.error && 'has-error')}
      role="checkbox"
      aria-checked={p.state === 'mixed' ? 'mixed' : p.state ? 'true' : 'false'}
      aria-label={p.label}
      aria-labelledby={p.labelledBy}
      aria-describedby={p.describedBy}
      aria-disabled={p.disabled ? 'true' : undefined}
      aria-hidden={p.decorative ? 'true' : undefined}
      tabIndex={p.decorative ? undefined : 0}
      data-act={p.act}
      data-arg={p.arg}
      onKeyDown={p.decorative ? undefined : onKeyDown}
      onClick={(e) => {
        p.onClick?.(e);
        if (!p.disabled && !e.defaultPrevented) p.onToggle?.(nextCheckState(p.state));
      }}
    >
      <Icon name="act.check" />
    </span>
  );
}

export type CheckboxControlProps = Omit<CheckboxProps, 'state'> & {
  readonly state?: CheckState;
  readonly defaultState?: CheckState;
};

export function CheckboxControl({ state, defaultState = false, onToggle, ...rest }: CheckboxControlProps) {
  const [own, setOwn] = useState<CheckState>(defaultState);
  const controlled = state !== undefined;
  return (
    <Checkbox
      {...rest}
      state={controlled ? state : own}
      onToggle={(next) => {
        if (!controlled) setOwn(next);
        onToggle?.(next);
      }}
    />
  );
}

export type CheckFieldProps = {
  readonly label: ReactNode;
  readonly hint?: ReactNode;
  readonly state: CheckState;
  readonly disabled?: boolean;
  readonly error?: boolean;
  readonly act?: string;
  readonly arg?: string;
  readonly onToggle?: (next: boolean) => void;
};

export function CheckField(p: CheckFieldProps) {
  const id = useId();
  const toggle = (next: boolean) => {
    if (!p.disabled) p.onToggle?.(next);
  };
  return (
    <label className="check-field" onClick={(e) => {
      e.preventDefault();
      toggle(nextCheckState(p.state));
    }}>
      <Checkbox
        state={p.state}
        labelledBy={`${id}-l`}
        describedBy={p.hint ? `${id}-h` : undefined}
        disabled={p.disabled}
        error={p.error}
        act={p.act}
        arg={p.arg}
        // The label's click toggles; the box only adds its Space key.
        onClick={(e) => e.preventDefault()}
        onToggle={toggle}
      />
      <span className="check-field__text">
        <span id={`${id}-l`}>{p.label}</span>
        {p.hint ? <span id={`${id}-h`} className="field__hint">{p.hint}</span> : null}
      </span>
    </label>
  );
}
