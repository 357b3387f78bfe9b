// One option of a list: lead, texts and trail.
import type { ReactNode } from 'react';
import { classNames } from './class-names';

export type ListItemProps = {
  readonly id?: string;
  readonly lead?: ReactNode;
  readonly leadWell?: boolean;
  readonly primary: ReactNode;
  readonly primaryDir?: 'ltr' | 'rtl' | 'auto';
  readonly secondary?: ReactNode;
  readonly trail?: ReactNode;
  readonly active?: boolean;
  readonly selected?: boolean;
  readonly disabled?: boolean;
  readonly keyshortcuts?: string;
  readonly act?: string;
  readonly arg?: string;
  readonly onSelect?: () => void;
  readonly onPointerEnter?: () => void;
};

export function ListItem(p: ListItemProps) {
  return (
    <div
      id={p.id}
      className={classNames('list-item', p.active && 'is-active')}
      role="option"
      tabIndex={-1}
      aria-selected={p.active || p.selected ? 'true' : 'false'}
      aria-disabled={p.disabled ? 'true' : undefined}
      aria-keyshortcuts={p.keyshortcuts}
      data-act={p.act}
      data-arg={p.arg}
      onClick={() => {
        if (!p.disabled) p.onSelect?.();
      }}
      onPointerEnter={p.onPointerEnter}
    >
      {p.lead !== undefined ? (p.leadWell === false ? p.lead : <span className="list-item__icon">{p.lead}</span>) : null}
      <span className="list-item__text">
        <span className="list-item__primary" dir={p.primaryDir}>{p.primary}</span>
        {p.secondary ? <span className="list-item__secondary">{p.secondary}</span> : null}
      </span>
      {p.trail ? <span className="list-item__trail">{p.trail}</span> : null}
    </div>
  );
}
