// The kit's text button: variants, sizes, busy and disabled states, links.
import { type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { useRovingItem } from '../interaction/roving';
import { classNames } from './class-names';
import { ariaBool, blockedClick, blockedKey, type AriaPopup } from './press-guard';
import { Spinner } from './Spinner';

export type ButtonVariant = 'primary' | 'secondary' | 'tertiary' | 'danger' | 'danger-subtle' | 'link';

export type ButtonProps = {
  readonly label?: ReactNode;
  readonly bareLabel?: boolean;
  readonly variant?: ButtonVariant;
  readonly size?: string;
  readonly block?: boolean;
  readonly icon?: string;
  readonly iconEnd?: string;
  readonly count?: number;
  readonly loading?: boolean;
  readonly busy?: boolean;
  readonly disabled?: boolean;
  /** Already translated: it becomes the tip and the description. */
  readonly disabledReason?: string;
  /** Marked unavailable but kept focusable, with no reason shown. */
  readonly ariaDisabled?: boolean;
  readonly pressed?: boolean;
  readonly expanded?: boolean;
  readonly popup?: AriaPopup;
  readonly act?: string;
  readonly arg?: string;
  readonly aria?: string;
  readonly tip?: string;
  readonly attrs?: Readonly<Record<string, string | undefined>>;
  readonly tabIndex?: number;
  readonly cls?: string;
  readonly href?: string;
  readonly external?: boolean;
  readonly type?: 'button' | 'submit' | 'reset';
  readonly name?: string;
  readonly value?: string;
  readonly id?: string;
  readonly onClick?: (e: MouseEvent<HTMLElement>) => void;
};

function classesOf(p: ButtonProps, reason: string | undefined): string {
  const variant = p.variant ?? 'secondary';
  const state = p.busy ? 'btn--busy' : reason ? 'is-disabled' : p.cls;
  return classNames('btn', `btn--${variant}`, p.size && `btn--${p.size}`, p.block && 'btn--block', p.loading && 'is-loading', state);
}

export function Button(p: ButtonProps) {
  const { fmt } = useI18n();
  const roving = useRovingItem();
  const reason = p.busy ? undefined : p.disabledReason;
  const link = p.href !== undefined;
  const blocked = Boolean(p.loading || p.busy || reason || (link && p.disabled));
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (blockedKey(blocked, e)) return;
    roving?.onKeyDown(e);
  };
  const common = {
    ...p.attrs,
    id: p.id,
    className: classesOf(p, reason),
    'data-act': reason ? undefined : p.act,
    'data-arg': reason ? undefined : p.arg,
    'data-tip': reason ?? p.tip,
    'aria-description': reason,
    'aria-label': p.aria,
    'aria-pressed': ariaBool(p.pressed),
    'aria-expanded': ariaBool(p.expanded),
    'aria-haspopup': p.popup,
    'aria-busy': p.loading || p.busy ? ('true' as const) : undefined,
    'aria-disabled': (link && p.disabled) || reason ? ('true' as const) : ariaBool(p.ariaDisabled || undefined),
    tabIndex: roving?.tabIndex ?? p.tabIndex,
    ref: roving?.ref,
    onFocus: roving?.onFocus,
    onKeyDown,
    onClick: blockedClick(blocked, p.onClick),
  };
  const content = (
    <>
      {p.icon ? <Icon name={p.icon} /> : null}
      {p.busy && p.label !== undefined ? <Spinner size="sm" /> : null}
      {p.label === undefined ? null : p.bareLabel ? p.label : <span>{p.label}</span>}
      {p.count === undefined ? null : <span className="btn__count">{fmt.num(p.count)}</span>}
      {p.iconEnd ? <Icon name={p.iconEnd} /> : null}
    </>
  );
  if (link) {
    return (
      <a {...common} href={p.href} target={p.external ? '_blank' : undefined} rel={p.external ? 'noopener noreferrer' : undefined}>
        {content}
      </a>
    );
  }
  return (
    <button {...common} type={p.type ?? 'button'} name={p.name} value={p.value} disabled={p.busy || (p.disabled && !reason) || undefined}>
      {content}
    </button>
  );
}
