// A sheet of actions: an optional note over a vertical list of action buttons.
import { useState, type MouseEvent, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { useRovingFocus } from '../interaction/roving';
import { Icon } from '../icon';
import { Sheet, type SheetProps } from './Sheet';

export type ActionItem = {
  readonly label: string;
  readonly icon?: string;
  readonly sub?: string;
  readonly desc?: string;
  readonly danger?: boolean;
  readonly disabled?: boolean;
  readonly act?: string;
  readonly arg?: string;
};

export type ActionEntry = ActionItem | '-';

export type ActionListProps = {
  readonly items: readonly ActionEntry[];
  readonly onSelect?: (item: ActionItem, index: number) => void;
  readonly label?: string;
};

export function ActionList({ items, onSelect, label }: ActionListProps) {
  const i18n = useI18n();
  const [active, setActive] = useState(() => Math.max(0, items.findIndex((e) => e !== '-' && !e.disabled)));
  const roving = useRovingFocus({
    count: items.length, activeIndex: active, orientation: 'vertical',
    isDisabled: (i) => items[i] === '-',
    onActiveIndexChange: setActive,
  });
  return (
    <div className="action-list" role="menu" aria-label={label ? i18n.tt(label) : undefined}>
      {items.map((e, i): ReactNode => {
        if (e === '-') return <div key={i} className="action-list__sep" role="separator" />;
        const onClick = (ev: MouseEvent) => {
          if (e.disabled) ev.preventDefault();
          else onSelect?.(e, i);
        };
        return (
          <button key={i} type="button" role="menuitem" {...roving.getItemProps(i)}
            className={`action-list__item${e.danger ? ' action-list__item--danger' : ''}`}
            aria-disabled={e.disabled ? 'true' : undefined} aria-description={e.desc ? i18n.tt(e.desc) : undefined}
            data-act={e.act} data-arg={e.arg} onClick={onClick}>
            {e.icon ? <Icon name={e.icon} /> : null}
            {e.sub ? (
              <span className="action-list__text"><span>{i18n.t(e.label)}</span><span className="action-list__sub">{i18n.t(e.sub)}</span></span>
            ) : <span>{i18n.t(e.label)}</span>}
          </button>
        );
      })}
    </div>
  );
}

export type ActionSheetProps = Omit<SheetProps, 'body'> & {
  readonly items: readonly ActionEntry[];
  readonly note?: ReactNode;
  readonly onSelect?: (item: ActionItem, index: number) => void;
};

export function ActionSheet({ items, note, onSelect, ...sheet }: ActionSheetProps) {
  return (
    <Sheet {...sheet} initialFocus="first-menuitem"
      body={<>{note}<ActionList items={items} onSelect={(item, i) => {
        onSelect?.(item, i);
        sheet.onClose?.('select');
      }} /></>} />
  );
}
