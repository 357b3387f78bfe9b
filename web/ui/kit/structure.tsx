// Structure of a page: empty states, section heads, cards and disclosures.
import type { ReactNode } from 'react';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { CountBadge } from './badges';
import { classNames } from './class-names';

export type EmptyStateProps = {
  readonly icon?: string;
  readonly title: ReactNode;
  readonly body?: ReactNode;
  readonly actions?: ReactNode;
  readonly variant?: 'column' | 'error' | 'filtered' | 'inline' | 'locked' | 'offline' | 'success';
};

export function EmptyState(p: EmptyStateProps) {
  return (
    <div className={classNames('empty', p.variant && `empty--${p.variant}`)} role={p.variant === 'error' ? 'alert' : 'status'}>
      <div className="empty__art"><Icon name={p.icon ?? 'fb.empty'} size="xl" /></div>
      <div className="empty__text" style={protoStyle('task.b7aa1ec0')}>
        <h3 className="empty__title">{p.title}</h3>
        {p.body ? <div className="empty__body">{p.body}</div> : null}
      </div>
      {p.actions ? <div className="empty__actions">{p.actions}</div> : null}
    </div>
  );
}

export type SectionHeaderProps = {
  readonly title: ReactNode;
  readonly overline?: boolean;
  readonly divider?: boolean;
  readonly level?: 2 | 3 | 4;
  readonly count?: number;
  readonly countLabel?: string;
  readonly action?: ReactNode;
  readonly id?: string;
};

export function SectionHeader(p: SectionHeaderProps) {
  const Heading = `h${p.level ?? 3}` as const;
  return (
    <div className={classNames('section-header', p.overline && 'section-header--overline', p.divider && 'section-header--divider')}>
      <Heading id={p.id} className={classNames('section-header__title', !p.overline && 't-heading')}>{p.title}</Heading>
      {p.count !== undefined && p.count > 0 ? <CountBadge n={p.count} sr={p.countLabel} /> : null}
      {p.action ? <div className="section-header__action">{p.action}</div> : null}
    </div>
  );
}

export type CardProps = {
  readonly as?: 'div' | 'section' | 'article' | 'li';
  readonly variant?: 'outlined' | 'elevated' | 'subtle';
  readonly padding?: 'sm' | 'md' | 'lg' | 'none';
  readonly interactive?: boolean;
  readonly selected?: boolean;
  readonly header?: ReactNode;
  readonly footer?: ReactNode;
  readonly primaryLink?: ReactNode;
  readonly labelledBy?: string;
  readonly cls?: string;
  readonly children?: ReactNode;
};

const paddings = { sm: 'card--pad-sm', md: 'card--pad', lg: 'card--pad-lg', none: undefined } as const;

export function Card(p: CardProps) {
  const Tag = p.as ?? 'div';
  return (
    <Tag
      className={classNames('card', p.variant && p.variant !== 'outlined' && `card--${p.variant}`, paddings[p.padding ?? 'md'], p.interactive && 'card--interactive', p.selected && 'card--selected', p.cls)}
      aria-labelledby={p.labelledBy}
    >
      {p.header || p.primaryLink ? <div className="card__header">{p.primaryLink}{p.header}</div> : null}
      {p.children}
      {p.footer ? <div className="card__footer">{p.footer}</div> : null}
    </Tag>
  );
}

export type DisclosureProps = {
  readonly label: ReactNode;
  readonly count?: number;
  readonly summary?: ReactNode;
  readonly expanded: boolean;
  readonly onToggle: () => void;
  readonly overline?: boolean;
  readonly regionId: string;
  readonly regionLabelledBy?: string;
  readonly children?: ReactNode;
};

export function Disclosure(p: DisclosureProps) {
  return (
    <div className="disclosure">
      <button type="button" className="disclosure__trigger" aria-expanded={p.expanded ? 'true' : 'false'} aria-controls={p.regionId} onClick={p.onToggle}>
        <Icon name={p.expanded ? 'act.collapse' : 'act.expand'} size="sm" />
        <span className={p.overline ? 't-label' : undefined}>{p.label}</span>
        {p.count !== undefined && p.count > 0 ? <CountBadge n={p.count} /> : null}
        {p.summary ? <span className="t-caption t-secondary">{p.summary}</span> : null}
      </button>
      <div id={p.regionId} role="group" aria-labelledby={p.regionLabelledBy} hidden={!p.expanded}>{p.children}</div>
    </div>
  );
}
