// A square button that shows one icon; its label is its name and its tip.
import type { KeyboardEvent, MouseEvent } from 'react';
import { Icon } from '../icon';
import { useRovingItem } from '../interaction/roving';
import { ariaKeysOf } from './aria-keys';
import { classNames } from './class-names';
import { useUiEnv } from './env';
import { ariaBool, blockedClick, blockedKey, type AriaPopup } from './press-guard';
import { Spinner } from './Spinner';

export type IconButtonProps = {
  readonly icon: string;
  /** Already translated. */
  readonly label: string;
  /** A tip other than the label (already translated), for a toggle that tells its state. */
  readonly tip?: string;
  readonly size?: 'xs' | 'sm' | 'md' | 'lg';
  readonly variant?: 'ghost' | 'outline' | 'solid' | 'danger';
  readonly kbd?: string;
  readonly pressed?: boolean;
  readonly expanded?: boolean;
  readonly popup?: AriaPopup;
  readonly loading?: boolean;
  readonly disabled?: boolean;
  readonly act?: string;
  readonly arg?: string;
  readonly attrs?: Readonly<Record<string, string | undefined>>;
  readonly tabIndex?: number;
  readonly cls?: string;
  readonly id?: string;
  readonly onClick?: (e: MouseEvent<HTMLElement>) => void;
};

export function IconButton(p: IconButtonProps) {
  const { os } = useUiEnv();
  const roving = useRovingItem();
  const blocked = Boolean(p.loading);
  const variant = p.variant && p.variant !== 'ghost' ? `icon-btn--${p.variant}` : undefined;
  return (
    <button
      {...p.attrs}
      type="button"
      id={p.id}
      className={classNames('icon-btn', `icon-btn--${p.size ?? 'md'}`, variant, p.cls)}
      aria-label={p.label}
      data-tip={p.tip ?? p.label}
      data-kbd={p.kbd || undefined}
      aria-keyshortcuts={p.kbd ? ariaKeysOf(p.kbd, os) : undefined}
      aria-pressed={ariaBool(p.pressed)}
      aria-expanded={ariaBool(p.expanded)}
      aria-haspopup={p.popup}
      aria-busy={p.loading ? 'true' : undefined}
      disabled={p.disabled || undefined}
      data-act={p.act}
      data-arg={p.arg}
      tabIndex={roving?.tabIndex ?? p.tabIndex}
      ref={roving?.ref}
      onFocus={roving?.onFocus}
      onKeyDown={(e: KeyboardEvent<HTMLElement>) => {
        if (!blockedKey(blocked, e)) roving?.onKeyDown(e);
      }}
      onClick={blockedClick(blocked, p.onClick)}
    >
      {p.loading ? <Spinner size="sm" /> : <Icon name={p.icon} />}
    </button>
  );
}
