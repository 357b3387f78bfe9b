// A navigation entry of the sidebar or rail; icon-only items carry their name as a tip.
import type { MouseEvent, ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';

export type NavItemProps = {
  readonly icon?: string;
  readonly labelKey: string;
  readonly ariaLabel?: string;
  readonly current?: boolean;
  readonly disabled?: boolean;
  readonly tabbable?: boolean;
  readonly act?: string;
  readonly arg?: string;
  readonly tip?: string;
  readonly iconOnly?: boolean;
  readonly kbd?: string;
  readonly expanded?: boolean;
  readonly end?: ReactNode | false;
  readonly cls?: string;
  readonly href?: string;
  readonly onClick?: (e: MouseEvent<HTMLElement>) => void;
};

export function NavItem(p: NavItemProps) {
  const { tt } = useI18n();
  const label = tt(p.labelKey);
  const props = {
    className: classNames('nav-item', p.cls),
    'aria-current': p.current ? ('page' as const) : undefined,
    'aria-disabled': p.disabled ? ('true' as const) : undefined,
    'aria-expanded': p.expanded === undefined ? undefined : p.expanded ? ('true' as const) : ('false' as const),
    'aria-label': p.iconOnly ? label : p.ariaLabel,
    'data-tip': p.iconOnly ? label : p.tip,
    'data-tip-side': p.iconOnly ? 'end' : undefined,
    'data-kbd': p.kbd,
    'data-act': p.disabled ? undefined : p.act,
    'data-arg': p.disabled ? undefined : p.arg,
    tabIndex: p.tabbable === false ? -1 : undefined,
    style: p.iconOnly ? protoStyle('nav-rail-item', ['var(--size-row-nav)']) : undefined,
    onClick: (e: MouseEvent<HTMLElement>) => {
      if (p.disabled) {
        e.preventDefault();
        return;
      }
      p.onClick?.(e);
    },
  };
  const content = (
    <>
      {p.icon ? <Icon name={p.icon} /> : null}
      {p.iconOnly ? null : <span className="nav-item__label">{label}</span>}
      {p.end === false ? null : <span className="nav-item__end">{p.end}</span>}
    </>
  );
  return p.href ? <a {...props} href={p.href}>{content}</a> : <button type="button" {...props}>{content}</button>;
}
