// Stand-in buttons until the kit's own land; replaced, not kept beside them.
import type { MouseEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';

export type ButtonProps = {
  readonly label: string;
  readonly variant?: 'primary' | 'secondary' | 'tertiary' | 'danger' | 'danger-subtle' | 'link';
  readonly size?: 'sm' | 'md' | 'lg';
  readonly icon?: string;
  readonly busy?: boolean;
  readonly disabled?: boolean;
  readonly act?: string;
  readonly arg?: string;
  readonly attrs?: Readonly<Record<string, string>>;
  readonly onClick?: (e: MouseEvent<HTMLButtonElement>) => void;
};

export function Button({ label, variant = 'secondary', size, icon, busy, disabled, act, arg, attrs, onClick }: ButtonProps) {
  const { t } = useI18n();
  const cls = ['btn', `btn--${variant}`, size ? `btn--${size}` : '', busy ? 'btn--busy' : ''].filter(Boolean).join(' ');
  return (
    <button type="button" className={cls} disabled={busy || disabled} aria-busy={busy ? 'true' : undefined}
      data-act={act} data-arg={arg} onClick={onClick} {...attrs}>
      {icon ? <Icon name={icon} size="sm" /> : null}
      {busy ? <span className="spinner" aria-hidden="true" /> : null}
      <span>{t(label)}</span>
    </button>
  );
}

export type IconButtonProps = {
  readonly icon: string;
  readonly label: string;
  readonly size?: 'xs' | 'sm' | 'md' | 'lg';
  readonly act?: string;
  readonly arg?: string;
  readonly disabled?: boolean;
  readonly tabIndex?: number;
  readonly onClick?: (e: MouseEvent<HTMLButtonElement>) => void;
};

export function IconButton({ icon, label, size = 'md', act, arg, disabled, tabIndex, onClick }: IconButtonProps) {
  const { tt } = useI18n();
  const text = tt(label);
  return (
    <button type="button" className={`icon-btn icon-btn--${size}`} aria-label={text} data-tip={text}
      data-act={act} data-arg={arg} disabled={disabled} tabIndex={tabIndex} onClick={onClick}>
      <Icon name={icon} size={size === 'xs' ? 'xs' : 'sm'} />
    </button>
  );
}
