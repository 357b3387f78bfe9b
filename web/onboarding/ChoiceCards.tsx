// The wizard's vertical choices: cards with an optional tile, a name and a
// description, in a roving radio group where the arrow keys select at once.
import { useState, type ReactNode } from 'react';
import { Icon } from '../ui/icon';
import { useRovingFocus } from '../ui/interaction/roving';

export type ChoiceCard = { readonly value: string; readonly label: ReactNode; readonly desc?: ReactNode; readonly icon?: string; readonly tile?: ReactNode };

export function ChoiceCards(p: { readonly label: string; readonly act: string; readonly options: readonly ChoiceCard[]; readonly value: string; readonly onChoose: (value: string) => void }) {
  const selected = Math.max(0, p.options.findIndex((o) => o.value === p.value));
  const [focus, setFocus] = useState(-1);
  const choose = (i: number) => {
    const option = p.options[i];
    if (option && option.value !== p.value) p.onChoose(option.value);
  };
  const roving = useRovingFocus({
    count: p.options.length, activeIndex: focus >= 0 ? focus : selected, onActiveIndexChange: setFocus, orientation: 'vertical', selectOnKey: true, onSelect: choose,
  });
  return (
    <div className="col" role="radiogroup" aria-label={p.label} style={{ gap: 'var(--space-8)' }}>
      {p.options.map((o, i) => (
        <button key={o.value} type="button" role="radio" className="ext-choice" aria-checked={o.value === p.value ? 'true' : 'false'}
          data-act={p.act} data-arg={o.value} {...roving.getItemProps(i)} onClick={() => choose(i)}>
          <span className="radio" aria-hidden="true" />
          {o.tile ?? (o.icon ? <span className="ext-choice__tile" aria-hidden="true"><Icon name={o.icon} /></span> : null)}
          <span className="col">
            <span className="t-label">{o.label}</span>
            {o.desc ? <span className="t-caption t-secondary">{o.desc}</span> : null}
          </span>
        </button>
      ))}
    </div>
  );
}
