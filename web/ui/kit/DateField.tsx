// The date field: a button showing the date that opens the owner's calendar.
import { useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { useDirection } from '../overlay/direction';
import { Icon } from '../icon';
import { IconButton } from './IconButton';
import type { PickerCloseReason } from './picker-reasons';

export type DateFieldProps = {
  readonly id: string;
  readonly value: string | null;
  /** The value as shown, already formatted. */
  readonly valueText?: string;
  readonly placeholder: string;
  readonly icon?: string;
  /** A message key naming the field. */
  readonly aria: string;
  readonly act?: string;
  readonly arg?: string;
  readonly readOnly?: boolean;
  readonly error?: boolean;
  readonly clear?: string;
  readonly open?: boolean;
  readonly defaultOpen?: boolean;
  readonly onOpenChange?: (open: boolean, reason: PickerCloseReason) => void;
  readonly onClear?: () => void;
};

export function DateField(p: DateFieldProps) {
  const { tt, t } = useI18n();
  const dir = useDirection();
  const [own, setOwn] = useState(p.defaultOpen ?? false);
  const open = p.open ?? own;
  const setOpen = (next: boolean) => {
    if (p.readOnly) return;
    setOwn(next);
    p.onOpenChange?.(next, 'trigger');
  };
  // Alt with the arrow toward the end of the line, or down, opens.
  const onKeyDown = (e: KeyboardEvent<HTMLButtonElement>) => {
    if (!e.altKey || open) return;
    if (e.key === 'ArrowDown' || e.key === (dir === 'rtl' ? 'ArrowLeft' : 'ArrowRight')) {
      e.preventDefault();
      setOpen(true);
    }
  };
  const shown = p.valueText ?? p.value ?? '';
  return (
    <div className="date-field-wrap">
      <button type="button" id={p.id} className={`input date-field${p.error ? ' has-error' : ''}`} aria-haspopup="dialog"
        aria-expanded={open ? 'true' : 'false'} aria-controls={open ? `${p.id}-pop` : undefined}
        aria-label={p.value ? `${tt(p.aria)}: ${shown}` : tt(p.aria)} data-act={p.readOnly ? undefined : p.act} data-arg={p.arg}
        onClick={() => setOpen(!open)} onKeyDown={onKeyDown}>
        <Icon name={p.icon ?? 'field.due'} size="sm" />
        {p.value ? <span className="date-field__value">{shown}</span> : <span className="date-field__value is-empty">{t(p.placeholder)}</span>}
      </button>
      {p.value && p.clear ? <IconButton icon="act.remove" label={tt(p.clear)} size="xs" onClick={p.onClear} /> : null}
    </div>
  );
}
