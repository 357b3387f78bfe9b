// Small read-only marks: user text, counts, colour dots and badges.
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';

/** User-entered text in its own direction, isolated from the text around it. */
export function UserText({ children }: { readonly children: string }) {
  return <bdi className="u" dir="auto">{children}</bdi>;
}

export const COUNT_CAP = 99;

/** The visible text of a count: the number, or "99+" above 99. */
export const countText = (n: number, num: (n: number) => string): string => (n > COUNT_CAP ? `${num(COUNT_CAP)}+` : num(n));

export function CountBadge({ n, tone, sr }: { readonly n: number; readonly tone?: 'accent' | 'danger'; readonly sr?: string }) {
  const { fmt } = useI18n();
  const text = countText(n, (x) => fmt.num(x));
  return (
    <span className={classNames('count', tone && `count--${tone}`)}>
      {sr ? <><span aria-hidden="true">{text}</span><span className="sr-only">{sr}</span></> : text}
    </span>
  );
}

export function ColourDot({ slot, size }: { readonly slot: string; readonly size?: 'sm' | 'lg' }) {
  return <span className={classNames('dot', size && `dot--${size}`)} aria-hidden="true" style={protoStyle('ui.4fafec47', [slot])} />;
}

export type BadgeProps = {
  readonly tone?: 'accent' | 'success' | 'warning' | 'danger' | 'info' | 'solid-accent';
  readonly size?: 'md';
  readonly outline?: boolean;
  readonly icon?: string;
  readonly dot?: string;
  /** Already translated: the label of the remove button. */
  readonly remove?: string;
  readonly removeAttrs?: Readonly<Record<string, string | undefined>>;
  readonly removeTabIndex?: number;
  readonly cls?: string;
  readonly id?: string;
  readonly children?: ReactNode;
  readonly onRemove?: () => void;
};

export function Badge(p: BadgeProps) {
  return (
    <span id={p.id} className={classNames('badge', p.tone && `badge--${p.tone}`, p.size === 'md' && 'badge--md', p.outline && 'badge--outline', p.cls)}>
      {p.icon ? <Icon name={p.icon} /> : null}
      {p.dot ? <ColourDot slot={p.dot} size="sm" /> : null}
      <span className="badge__text">{p.children}</span>
      {p.remove ? (
        <button {...p.removeAttrs} type="button" className="badge__x" aria-label={p.remove} tabIndex={p.removeTabIndex} onClick={p.onRemove}>
          <Icon name="act.remove" size="xs" />
        </button>
      ) : null}
    </span>
  );
}

export type Quadrant = 'do' | 'schedule' | 'delegate' | 'drop' | 'none';

export function PriorityBadge({ q, label, pill, row }: { readonly q: Quadrant | null; readonly label?: boolean; readonly pill?: boolean; readonly row?: boolean }) {
  const { t, tt } = useI18n();
  if (label || pill) {
    const quadrant = q ?? 'none';
    return (
      <span className={pill ? 'prio prio--pill' : 'prio'} data-q={quadrant}>
        <Icon name={`prio.${quadrant}`} size="sm" />
        <span>{t(`prio.${quadrant}`)}</span>
      </span>
    );
  }
  if (q === null || (row && q === 'none')) return <span className="prio-slot" aria-hidden="true" />;
  return (
    <span className="prio" data-q={q} role="img" aria-label={tt('prio.aria', { q: tt(`prio.${q}`) })} data-tip={tt(`prio.${q}`)}>
      <Icon name={`prio.${q}`} size="sm" />
    </span>
  );
}
