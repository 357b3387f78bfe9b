// A button that shows a value and opens a menu of radio items to change it.
import { useId, useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { OverlayStack } from '../overlay/overlay-stack';
import { Icon } from '../icon';
import { Menu } from './Menu';
import type { MenuEntry } from './menu-model';
import { pickerReason, type PickerCloseReason } from './picker-reasons';
import { Popover } from './Popover';

/** `label` is a message key, or text already in the window's language with `text`. */
export type SelectOption = { readonly value: string; readonly label: string; readonly text?: boolean; readonly hint?: string; readonly disabled?: boolean };

export type SelectProps = {
  /** The shown value, already a text. */
  readonly value?: string;
  readonly placeholder?: string;
  readonly icon?: string;
  readonly size?: 'sm' | 'md' | 'lg';
  readonly error?: boolean;
  readonly disabled?: boolean;
  readonly aria?: string;
  readonly describedBy?: string;
  readonly act?: string;
  readonly arg?: string;
  readonly id?: string;
  readonly popup?: 'menu' | 'listbox' | 'dialog';
  readonly options?: readonly SelectOption[];
  readonly selected?: string;
  readonly onValueChange?: (value: string) => void;
  readonly menuLabel?: string;
  readonly align?: 'start' | 'end';
  readonly open?: boolean;
  readonly defaultOpen?: boolean;
  readonly onOpenChange?: (open: boolean, reason: PickerCloseReason) => void;
  readonly child?: boolean;
  readonly stack?: OverlayStack;
};

export function Select(p: SelectProps) {
  const i18n = useI18n();
  const generated = `sel-${useId().replace(/\W/g, '')}`;
  const id = p.id ?? generated;
  const [own, setOwn] = useState(p.defaultOpen ?? false);
  const open = p.open ?? own;
  const setOpen = (next: boolean, reason: PickerCloseReason) => {
    setOwn(next);
    p.onOpenChange?.(next, reason);
  };
  const onKeyDown = (e: KeyboardEvent<HTMLButtonElement>) => {
    if (open || p.disabled || e.ctrlKey || e.metaKey) return;
    if (e.key === 'ArrowDown' || (e.key === 'ArrowUp' && !e.altKey)) {
      e.preventDefault();
      setOpen(true, 'trigger');
    }
  };
  const items: MenuEntry[] = (p.options ?? []).map((o) => ({
    label: o.label, user: o.text, radio: true, checked: o.value === p.selected, disabled: o.disabled, hint: o.hint, arg: o.value,
  }));
  const cls = ['input', 'select', p.size ? `input--${p.size}` : '', p.error ? 'has-error' : '', p.disabled ? 'is-disabled' : '']
    .filter(Boolean).join(' ');
  return (
    <>
      <button type="button" id={id} className={cls} aria-haspopup={p.popup ?? 'menu'} aria-expanded={open ? 'true' : 'false'}
        aria-controls={open ? `${id}-pop` : undefined} aria-label={p.aria ? i18n.tt(p.aria) : undefined} aria-describedby={p.describedBy}
        disabled={p.disabled} data-act={p.act} data-arg={p.arg} onClick={() => setOpen(!open, 'trigger')} onKeyDown={onKeyDown}>
        {p.icon ? <Icon name={p.icon} size="sm" /> : null}
        {p.value
          ? <span className="select__value">{p.value}</span>
          : <span className="select__value is-empty t-secondary">{p.placeholder ? i18n.t(p.placeholder) : null}</span>}
        <Icon name="act.select" size="xs" />
      </button>
      <Popover anchor={id} id={`${id}-pop`} open={open} align={p.align ?? 'end'} variant="bare" stack={p.stack}
        kind={p.child ? 'child-popover' : 'popover'} initialFocus="selected" onClose={(r) => setOpen(false, pickerReason(r))}>
        <Menu items={items} label={p.menuLabel} onSelect={(item) => {
          if (item.arg !== undefined) p.onValueChange?.(item.arg);
          setOpen(false, 'select');
        }} />
      </Popover>
    </>
  );
}
