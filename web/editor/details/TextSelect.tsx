// A select whose options are texts already in words (a plural, a time), with
// its menu of radio items beside it.
import { useState } from 'react';
import { Icon } from '../../ui/icon';
import { MenuPopover } from '../../ui/kit/MenuPopover';
import type { MenuEntry } from '../../ui/kit/menu-model';

export type TextOption = { readonly value: string; readonly text: string };

type Props = {
  readonly id: string;
  readonly icon?: string;
  /** Already translated; without one the shown text names the select. */
  readonly label?: string;
  readonly shown: string;
  readonly options: readonly TextOption[];
  readonly selected: string;
  readonly open?: boolean;
  readonly onOpenChange?: (open: boolean) => void;
  /** The select sits inside another layer, whose menu stacks above it. */
  readonly child?: boolean;
  readonly onPick: (value: string) => void;
};

export function TextSelect(p: Props) {
  const [own, setOwn] = useState(false);
  const open = p.open ?? own;
  const setOpen = (next: boolean) => {
    setOwn(next);
    p.onOpenChange?.(next);
  };
  const items: MenuEntry[] = p.options.map((o) => ({ label: o.text, user: true, radio: true, checked: o.value === p.selected, arg: o.value }));
  return (
    <>
      <button type="button" id={p.id} className="input input--sm select" aria-haspopup="menu" aria-expanded={open ? 'true' : 'false'}
        aria-controls={open ? `${p.id}-pop` : undefined} aria-label={p.label ? `${p.label}: ${p.shown}` : undefined} onClick={() => setOpen(!open)}>
        {p.icon ? <Icon name={p.icon} size="sm" /> : null}
        <span className="select__value">{p.shown}</span>
        <Icon name="act.select" size="xs" />
      </button>
      <MenuPopover anchor={p.id} id={`${p.id}-pop`} open={open} items={items} labelText={p.label ?? p.shown} align="start" child={p.child}
        onSelect={(item) => {
          if (item.arg !== undefined) p.onPick(item.arg);
        }}
        onClose={() => setOpen(false)} />
    </>
  );
}
