// The menu list: items, check and radio items, headers, separators and
// submenu items, a vertical roving group with typeahead.
import { Fragment, useCallback, useId, useRef, useState, type KeyboardEvent, type ReactNode, type Ref } from 'react';
import { K } from '../../core/k';
import { useI18n } from '../../app/AppRoot';
import { useDirection } from '../overlay/direction';
import { navKeyOf, isModifiedOrComposing } from '../interaction/nav-keys';
import { useTypeahead } from '../interaction/typeahead';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { ariaKeysOf } from './aria-keys';
import { useKeycapEnv, useUiEnv } from './env';
import { Keycaps } from './Keycaps';
import { isItem, itemRole, menuBlocks, type IndexedItem, type MenuEntry, type MenuItem } from './menu-model';

export type MenuDriver = 'keyboard' | 'pointer';
export type MenuPick = (item: MenuItem, index: number, driver: MenuDriver) => void;

export type MenuProps = {
  readonly items: readonly MenuEntry[];
  /** A message key. */
  readonly label?: string;
  /** An accessible name already translated (one with the user's text in it); wins over label. */
  readonly labelText?: string;
  readonly onSelect?: MenuPick;
  readonly onSubmenu?: MenuPick;
  readonly onBack?: () => void;
  readonly ref?: Ref<HTMLDivElement>;
};

function Lead({ item }: { item: MenuItem }) {
  if (item.checked !== undefined) return <Icon name="act.check" size="sm" cls="menu-item__check" />;
  if (item.icon) return <Icon name={item.icon} size="sm" />;
  if (item.dot) return <span style={protoStyle('ui.d728bdf1')}><i className={`dot dot--${item.dot}`} aria-hidden="true" /></span>;
  return <span style={protoStyle('ui.0f88141c')} aria-hidden="true" />;
}

function Hint({ item, id }: { item: MenuItem; id: string }) {
  const { singleKeysOff } = useKeycapEnv();
  if (item.hint === undefined || (item.singleKey && singleKeysOff)) return null;
  const content = typeof item.hint === 'string' ? <Keycaps combo={item.hint} singleKey={item.singleKey} /> : item.hint;
  // Key combinations read left to right in both directions.
  return <span className="menu-item__hint" id={id} aria-hidden="true" dir={typeof item.hint === 'string' ? 'ltr' : undefined}>{content}</span>;
}

type ItemViewProps = {
  readonly entry: IndexedItem;
  readonly onActivate: (entry: IndexedItem, driver: MenuDriver) => void;
  readonly onHover: (entry: IndexedItem | null) => void;
  readonly register: (index: number, el: HTMLButtonElement | null) => void;
};

function MenuItemView({ entry, onActivate, onHover, register }: ItemViewProps) {
  const i18n = useI18n();
  const { os } = useUiEnv();
  const { item, index } = entry;
  const hintId = `${useId().replace(/\W/g, '')}h`;
  const cls = ['menu-item', item.danger ? 'menu-item--danger' : '', item.active ? 'is-active' : ''].filter(Boolean).join(' ');
  const reason = item.disabled && item.reason ? i18n.tt(item.reason) : undefined;
  return (
    <button
      type="button"
      ref={(el) => register(index, el)}
      className={cls}
      role={itemRole(item)}
      tabIndex={-1}
      aria-checked={item.checked === undefined ? undefined : String(item.checked) as 'true' | 'false'}
      aria-disabled={item.disabled ? 'true' : undefined}
      aria-keyshortcuts={typeof item.hint === 'string' ? ariaKeysOf(item.hint, os) : undefined}
      aria-describedby={item.describeHint ? hintId : undefined}
      aria-haspopup={item.sub ? 'menu' : undefined}
      data-tip={reason}
      data-act={item.act}
      data-arg={item.arg}
      onClick={(e) => onActivate(entry, e.detail === 0 ? 'keyboard' : 'pointer')}
      onPointerEnter={() => onHover(entry)}
      onPointerLeave={() => onHover(null)}
    >
      <Lead item={item} />
      <span className="menu-item__label">{item.user ? <bdi className="u" dir="auto">{item.label}</bdi> : i18n.t(item.label)}</span>
      <Hint item={item} id={hintId} />
      {item.sub ? <Icon name="nav.drill" size="sm" cls="menu-item__sub" /> : null}
    </button>
  );
}

/** Opens a submenu after the hover delay; leaving before it cancels. */
function useSubmenuHover(open: (entry: IndexedItem) => void) {
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  return useCallback((entry: IndexedItem | null) => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
    if (!entry || !entry.item.sub || entry.item.disabled) return;
    timer.current = setTimeout(() => open(entry), K.submenuDelayMs);
  }, [open]);
}

export function Menu({ items, label, labelText, onSelect, onSubmenu, onBack, ref }: MenuProps) {
  const i18n = useI18n();
  const dir = useDirection();
  const headerId = useId().replace(/\W/g, '');
  const elements = useRef(new Map<number, HTMLButtonElement>());
  const [active, setActive] = useState(-1);
  const order = items.map((e, i) => (isItem(e) ? i : -1)).filter((i) => i >= 0);
  const itemAt = (i: number) => items[i] as MenuItem;

  const focusIndex = (i: number) => {
    setActive(i);
    elements.current.get(i)?.focus({ preventScroll: true });
  };
  const activate = (entry: IndexedItem, driver: MenuDriver) => {
    if (entry.item.disabled) return;
    if (entry.item.sub) onSubmenu?.(entry.item, entry.index, driver);
    else onSelect?.(entry.item, entry.index, driver);
  };
  const latest = useRef(activate);
  latest.current = activate;
  const hover = useSubmenuHover(useCallback((entry: IndexedItem) => latest.current(entry, 'pointer'), []));
  const activeOrder = order.indexOf(active);
  const typeahead = useTypeahead({
    labels: () => order.map((i) => {
      const item = itemAt(i);
      return item.user ? item.label : i18n.tt(item.label);
    }),
    activeIndex: activeOrder,
    onMatch: (n) => focusIndex(order[n] ?? -1),
  });

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (typeahead(e) || isModifiedOrComposing(e)) return;
    const verb = navKeyOf(e.key, dir, true);
    const at = activeOrder;
    const step: Partial<Record<string, number>> = {
      down: at < 0 ? 0 : (at + 1) % order.length,
      up: at < 0 ? order.length - 1 : (at - 1 + order.length) % order.length,
      home: 0,
      end: order.length - 1,
    };
    const target = verb ? step[verb] : undefined;
    if (target !== undefined && order.length > 0) {
      e.preventDefault();
      focusIndex(order[target] ?? -1);
      return;
    }
    const current = at >= 0 ? { item: itemAt(active), index: active } : null;
    if ((verb === 'enter' || verb === 'space') && current) {
      e.preventDefault();
      activate(current, 'keyboard');
    } else if (verb === 'next' && current?.item.sub && !current.item.disabled) {
      e.preventDefault();
      onSubmenu?.(current.item, current.index, 'keyboard');
    } else if (verb === 'prev' && onBack) {
      e.preventDefault();
      onBack();
    }
  };

  const view = (entry: IndexedItem) => (
    <MenuItemView key={entry.index} entry={entry} onActivate={activate} onHover={hover}
      register={(i, el) => (el ? elements.current.set(i, el) : elements.current.delete(i))} />
  );
  return (
    <div ref={ref} className="menu overlay" role="menu" aria-label={labelText ?? (label ? i18n.tt(label) : undefined)}
      onKeyDown={onKeyDown} onFocus={(e) => {
        const found = [...elements.current].find(([, el]) => el === (e.target as Element));
        if (found) setActive(found[0]);
      }}>
      {menuBlocks(items).map((b): ReactNode => {
        if (b.kind === 'sep') return <div key={b.key} className="menu-sep" role="separator" />;
        if (b.kind === 'header') return <div key={b.key} className="menu-label">{typeof b.header === 'string' ? i18n.t(b.header) : b.header}</div>;
        if (b.kind === 'item') return view(b.entry);
        const id = `${headerId}-${b.key}`;
        return (
          <Fragment key={b.key}>
            <div className="menu-label" id={id}>{typeof b.header === 'string' ? i18n.t(b.header) : b.header}</div>
            <div role="group" aria-labelledby={id}>{b.items.map(view)}</div>
          </Fragment>
        );
      })}
    </div>
  );
}
