// Filter chips: pressed toggles, or radios inside a single-choice chip group.
import { createContext, useContext, useRef, useState, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';
import { useDomRoving } from './dom-roving';

type ChipGroupState = { readonly value: string | null; readonly choose: (arg: string) => void };
const ChipGroupContext = createContext<ChipGroupState | null>(null);

export type FilterChipProps = {
  readonly label: ReactNode;
  readonly on?: boolean;
  readonly single?: boolean;
  readonly dot?: string;
  readonly icon?: string;
  readonly count?: number;
  readonly disabled?: boolean;
  readonly act?: string;
  readonly arg?: string;
  readonly weekday?: boolean;
  readonly aria?: string;
  readonly onToggle?: (on: boolean) => void;
};

export function FilterChip(p: FilterChipProps) {
  const { fmt } = useI18n();
  const group = useContext(ChipGroupContext);
  const on = group && p.arg !== undefined ? group.value === p.arg : Boolean(p.on);
  const single = !p.weekday && (group !== null || p.single);
  const click = () => {
    if (p.disabled) return;
    if (single) {
      // A radio chip only turns on.
      if (on) return;
      if (group && p.arg !== undefined) group.choose(p.arg);
      p.onToggle?.(true);
    } else p.onToggle?.(!on);
  };
  return (
    <button
      type="button"
      className="filter-chip"
      role={single ? 'radio' : undefined}
      aria-checked={single ? (on ? 'true' : 'false') : undefined}
      aria-pressed={single ? undefined : on ? 'true' : 'false'}
      tabIndex={single && !group ? (on ? 0 : -1) : undefined}
      aria-label={p.aria}
      disabled={p.disabled || undefined}
      data-act={p.act}
      data-arg={p.arg}
      style={p.weekday ? protoStyle('extras.ff30f76e') : undefined}
      onClick={click}
    >
      {p.weekday ? null : on ? <Icon name="act.check" size="xs" /> : null}
      {p.dot ? <span className="dot dot--sm" aria-hidden="true" style={protoStyle('ui.4fafec47', [p.dot])} /> : null}
      {p.icon && !on && !p.weekday ? <Icon name={p.icon} size="xs" /> : null}
      <span>{p.label}</span>
      {p.count === undefined ? null : <span className="count">{fmt.num(p.count)}</span>}
    </button>
  );
}

export type ChipGroupProps = {
  /** Already translated. */
  readonly label: string;
  readonly mode?: 'single' | 'multiple';
  readonly scroll?: boolean;
  readonly value?: string | null;
  readonly defaultValue?: string | null;
  readonly onValueChange?: (value: string) => void;
  readonly children?: ReactNode;
};

export function ChipGroup(p: ChipGroupProps) {
  const single = p.mode === 'single';
  const ref = useRef<HTMLDivElement>(null);
  const [own, setOwn] = useState(p.defaultValue ?? null);
  const value = p.value !== undefined ? p.value : own;
  const roving = useDomRoving(ref, {
    selector: single ? 'button.filter-chip' : ':not(*)',
    selectOnKey: true,
    preferred: (items) => items.findIndex((el) => el.getAttribute('aria-checked') === 'true'),
  });
  const state: ChipGroupState = {
    value,
    choose: (arg) => {
      if (p.value === undefined) setOwn(arg);
      p.onValueChange?.(arg);
    },
  };
  const cls = classNames('chip-group', p.scroll && 'chip-group--scroll');
  if (!single) return <div ref={ref} className={cls} role="group" aria-label={p.label}>{p.children}</div>;
  return (
    <div ref={ref} className={cls} role="radiogroup" aria-label={p.label} onKeyDown={roving.onKeyDown} onFocus={roving.onFocus}>
      <ChipGroupContext.Provider value={state}>{p.children}</ChipGroupContext.Provider>
    </div>
  );
}
