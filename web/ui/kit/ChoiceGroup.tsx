// One choice among options (segmented controls, radio groups): a roving
// group in which arrows also select and disabled options are skipped.
import { useId, useState, type KeyboardEvent, type ReactNode } from 'react';
import { Icon } from '../icon';
import { useRovingFocus } from '../interaction/roving';
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';

export type ChoiceOption = {
  readonly value: string;
  readonly label?: ReactNode;
  readonly icon?: string;
  readonly disabled?: boolean;
  readonly tip?: string;
  readonly ariaLabel?: string;
  readonly desc?: ReactNode;
};

export type ChoiceProps = {
  readonly options: readonly ChoiceOption[];
  readonly value?: string;
  readonly defaultValue?: string;
  readonly onValueChange?: (value: string) => void;
  readonly disabled?: boolean;
  /** Already translated. */
  readonly label?: string;
  readonly labelledBy?: string;
  readonly act?: string;
};

/** The chosen value and the props each option button takes. */
function useChoice(p: ChoiceProps) {
  const [own, setOwn] = useState(p.defaultValue);
  const value = p.value !== undefined ? p.value : own;
  const off = (i: number) => Boolean(p.disabled || p.options[i]?.disabled);
  const selected = p.options.findIndex((o) => o.value === value);
  const firstOn = p.options.findIndex((_, i) => !off(i));
  const [focusIndex, setFocusIndex] = useState(-1);
  const activeIndex = focusIndex >= 0 && !off(focusIndex) ? focusIndex : selected >= 0 ? selected : firstOn;
  const choose = (i: number) => {
    const option = p.options[i];
    if (!option || off(i) || option.value === value) return;
    if (p.value === undefined) setOwn(option.value);
    p.onValueChange?.(option.value);
  };
  const roving = useRovingFocus({
    count: p.options.length,
    activeIndex,
    onActiveIndexChange: setFocusIndex,
    orientation: 'both',
    isDisabled: off,
    selectOnKey: true,
    onSelect: choose,
  });
  const optionProps = (i: number) => {
    const item = roving.getItemProps(i);
    return {
      ...item,
      type: 'button' as const,
      role: 'radio',
      'aria-checked': p.options[i]?.value === value ? ('true' as const) : ('false' as const),
      'aria-disabled': off(i) ? ('true' as const) : undefined,
      'data-act': p.act,
      'data-arg': p.options[i]?.value,
      onClick: () => choose(i),
      onKeyDown: (e: KeyboardEvent<HTMLElement>) => {
        if (e.key === ' ') {
          e.preventDefault();
          if (!e.repeat) choose(i);
          return;
        }
        item.onKeyDown(e);
      },
      // Space selected on key-down; its key-up must not click as well.
      onKeyUp: (e: KeyboardEvent<HTMLElement>) => {
        if (e.key === ' ') e.preventDefault();
      },
    };
  };
  return { optionProps };
}

export type SegmentedProps = ChoiceProps & { readonly size?: 'sm'; readonly block?: boolean };

export function Segmented(p: SegmentedProps) {
  const { optionProps } = useChoice(p);
  return (
    <div
      className={classNames('segmented', p.size === 'sm' && 'segmented--sm', p.block && 'segmented--block')}
      role="radiogroup"
      aria-label={p.label}
      aria-labelledby={p.labelledBy}
      aria-disabled={p.disabled ? 'true' : undefined}
    >
      {p.options.map((o, i) => (
        <button key={o.value} {...optionProps(i)} className="segmented__opt" data-tip={o.tip} aria-label={o.ariaLabel}>
          {o.icon ? <Icon name={o.icon} size="sm" /> : null}
          {o.label === undefined ? null : <span>{o.label}</span>}
        </button>
      ))}
    </div>
  );
}

export type RadioGroupProps = ChoiceProps & { readonly layout?: 'text' | 'rich' | 'card' };

export function RadioGroup(p: RadioGroupProps) {
  const { optionProps } = useChoice(p);
  const layout = p.layout ?? 'text';
  const base = useId();
  return (
    <div className="radio-group" role="radiogroup" aria-label={p.label} aria-labelledby={p.labelledBy} aria-disabled={p.disabled ? 'true' : undefined}>
      {p.options.map((o, i) => {
        const descId = layout !== 'text' && o.desc ? `${base}-${o.value}-d` : undefined;
        return (
          <button key={o.value} {...optionProps(i)} className={classNames('radio-opt', layout === 'card' && 'radio-card')} data-tip={o.tip} aria-label={o.ariaLabel} aria-describedby={descId}>
            <span className="radio" aria-hidden="true" />
            {layout === 'text' ? <span>{o.label}</span> : (
              <span className="col">
                {o.icon ? <Icon name={o.icon} /> : null}
                <span className="t-label" style={protoStyle('overlays.115b004f')}>{o.label}</span>
                {o.desc ? <span id={descId} className="t-caption t-secondary">{o.desc}</span> : null}
              </span>
            )}
          </button>
        );
      })}
    </div>
  );
}
