// Importance or urgency: four levels as radios, or as toggles when several may be chosen.
import { useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { useRovingFocus } from '../interaction/roving';
import { classNames } from './class-names';

export type LevelKind = 'imp' | 'urg';
const levels = [0, 1, 2, 3] as const;

/** Toggles a level in a chosen set; the answer is sorted. */
export const toggleLevel = (chosen: readonly number[], level: number): number[] =>
  (chosen.includes(level) ? chosen.filter((l) => l !== level) : [...chosen, level]).sort((a, b) => a - b);

type Common = { readonly kind: LevelKind; readonly act?: string; readonly size?: 'sm' };
export type LevelPickerProps =
  | (Common & { readonly multiple?: false; readonly value: number | null; readonly onValueChange: (level: number) => void })
  | (Common & { readonly multiple: true; readonly value: readonly number[]; readonly onValueChange: (levels: number[]) => void });

function Bars({ level }: { readonly level: number }) {
  if (level === 0) return null;
  return <span className="bars" data-level={level} aria-hidden="true"><i /><i /><i /></span>;
}

export function LevelPicker(p: LevelPickerProps) {
  const { tt } = useI18n();
  const [focus, setFocus] = useState(-1);
  const single = !p.multiple;
  const selected = single ? (p.value ?? -1) : -1;
  const pick = (level: number) => {
    if (p.multiple) p.onValueChange(toggleLevel(p.value, level));
    else if (p.value !== level) p.onValueChange(level);
  };
  const roving = useRovingFocus({
    count: 4,
    activeIndex: focus >= 0 ? focus : Math.max(0, selected),
    onActiveIndexChange: setFocus,
    orientation: 'both',
    selectOnKey: single,
    onSelect: pick,
  });
  return (
    <div
      className={classNames('level-picker', p.multiple && 'level-picker--multi', p.size === 'sm' && 'level-picker--sm')}
      role={single ? 'radiogroup' : 'group'}
      aria-label={tt(`${p.kind}.label`)}
    >
      {levels.map((level) => {
        const on = p.multiple ? p.value.includes(level) : p.value === level;
        return (
          <button
            key={level}
            {...roving.getItemProps(level)}
            type="button"
            className="level-picker__opt"
            role={single ? 'radio' : undefined}
            aria-checked={single ? (on ? 'true' : 'false') : undefined}
            aria-pressed={single ? undefined : on ? 'true' : 'false'}
            data-act={p.act ?? 'setLevel'}
            data-arg={`${p.kind}:${level}`}
            onClick={() => pick(level)}
          >
            {p.multiple && on ? <Icon name="act.check" size="xs" /> : null}
            <Bars level={level} />
            <span>{tt(`${p.kind}.${level}`)}</span>
          </button>
        );
      })}
    </div>
  );
}
