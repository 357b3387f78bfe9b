// The line of small facts under a task's title.
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { ColourDot, UserText } from './badges';
import { classNames } from './class-names';
import { metaItemsOf, type MetaFacts, type MetaItem } from './meta-line';

export type TaskMetaLineProps = {
  readonly facts: MetaFacts;
  readonly showLists?: boolean;
  readonly density?: 'compact' | 'comfortable';
  /** Shown in one item when there is nothing to say. */
  readonly empty?: ReactNode;
  readonly span?: boolean;
  readonly id?: string;
};

function Item({ item }: { readonly item: MetaItem }) {
  if (item.kind === 'list') return <span className="meta__item"><ColourDot slot={item.slot} size="sm" /><UserText>{item.name}</UserText></span>;
  if (item.kind === 'tag') return <span className="meta__item tag-chip"><UserText>{item.name}</UserText></span>;
  const tone = item.tone && classNames(`is-${item.tone}`, `meta__item--${item.tone}`);
  return (
    <span className={classNames('meta__item', tone, item.shrink && 'meta__item--shrink')} data-tip={item.tip} aria-label={item.label}>
      {item.icon ? <Icon name={item.icon} /> : null}
      {item.text}
    </span>
  );
}

export function TaskMetaLine(p: TaskMetaLineProps) {
  const { tt, fmt } = useI18n();
  const items = metaItemsOf(p.facts, { showLists: p.showLists, compact: p.density === 'compact', span: p.span }, { tt, fmt });
  if (items.length === 0 && p.empty === undefined) return null;
  return (
    <div className="meta" id={p.id}>
      {items.length === 0 ? <span className="meta__item">{p.empty}</span> : items.map((item, i) => <Item key={i} item={item} />)}
    </div>
  );
}
