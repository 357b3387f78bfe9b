// One entry of the feed: a sentence with who did what to which task, or a
// folded run of changes to one task that opens with the next arrow or a click.
import type { KeyboardEvent, ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { ColourDot } from '../../ui/kit/badges';
import { useDirection } from '../../ui/overlay/direction';
import type { FeedEntry, FeedItem, FeedTask } from '../models/activity-feed';

export type EntryActions = {
  readonly open: (task: FeedTask) => void;
  readonly toggleFold: (id: string) => void;
};

function TaskName({ task, on }: { readonly task: FeedTask | null; readonly on: EntryActions }) {
  const { tt } = useI18n();
  if (task === null) return null;
  if (task.state === 'locked') return <button type="button" className="act-task activity-item__task" tabIndex={-1} onClick={() => on.open(task)}>{tt('act.lockedTask')}</button>;
  if (task.state === 'deleted') {
    return task.title === '' ? <span>{tt('act.deletedTask')}</span>
      : <span>{tt('act.quotedTitle', { title: task.title })} {tt('act.deletedSuffix')}</span>;
  }
  return <button type="button" className="act-task activity-item__task" tabIndex={-1} onClick={() => on.open(task)}><bdi dir="auto">{task.title}</bdi></button>;
}

function useValues(item: FeedItem) {
  const { tt, fmt } = useI18n();
  const value = (v: unknown): string => {
    if (typeof v !== 'string' && typeof v !== 'number') return '';
    switch (item.type) {
      case 'status': return tt(`status.${String(v)}`);
      case 'priority': return tt(`prio.${String(v)}`);
      case 'due': return fmt.rel(String(v));
      case 'rolled': return fmt.date(String(v), 'medium');
      case 'tracked': return fmt.dur(Number(v));
      default: return String(v);
    }
  };
  return { from: value(item.from), to: value(item.to), seconds: item.type === 'tracked' ? value(item.to) : '' };
}

function Sentence({ item, on }: { readonly item: FeedItem; readonly on: EntryActions }) {
  const i18n = useI18n();
  const values = useValues(item);
  const own = `${item.key}.${item.form}`;
  const key = i18n.has(own) ? own : `${item.key}.m`;
  const who = item.who.name ?? '';
  // A list passes through the message untouched, so the task stays a button.
  return <>{i18n.t(key, { who, task: [{ node: <TaskName task={item.task} on={on} /> }], ...values })}</>;
}

function ItemRow({ item, on, nested = false }: { readonly item: FeedItem; readonly on: EntryActions; readonly nested?: boolean }) {
  const { tt, fmt } = useI18n();
  const time = new Date(item.at);
  const avatar: ReactNode = item.who.id === 'me'
    ? <Icon name={item.icon} size="sm" />
    : <span className="avatar avatar--sm" aria-hidden="true">{(item.who.name ?? '?').slice(0, 1).toUpperCase()}</span>;
  return (
    <div className="activity-item act-entry" role="listitem" tabIndex={nested ? undefined : -1} data-task-id={item.task?.id}
      onClick={(e) => {
        if (item.task !== null && (e.target as HTMLElement).closest('button') === null) on.open(item.task);
      }}>
      <span className="activity-item__icon">{avatar}</span>
      <div>
        <div className="activity-item__text"><Sentence item={item} on={on} /></div>
        {item.text !== null ? <div className="activity-item__sub"><bdi dir="auto">{item.text}</bdi></div> : null}
        {item.locked
          ? <div className="activity-item__sub"><Icon name="sec.lock" size="xs" /> {tt('lock.locked')}</div>
          : item.list !== null ? <div className="activity-item__sub act-list"><ColourDot slot={item.list.slot} /> <bdi dir="auto">{item.list.name}</bdi></div> : null}
      </div>
      <time className="activity-item__time" dateTime={item.at} title={`${fmt.date(time, 'long')} ${fmt.time(time)}`}>{fmt.time(time)}</time>
    </div>
  );
}

export function ActivityEntry({ entry, open, on }: { readonly entry: FeedEntry; readonly open: boolean; readonly on: EntryActions }) {
  const { tt } = useI18n();
  const dir = useDirection();
  if (entry.kind === 'item') return <ItemRow item={entry.item} on={on} />;
  const onKey = (e: KeyboardEvent) => {
    const next = dir === 'rtl' ? 'ArrowLeft' : 'ArrowRight';
    const prev = dir === 'rtl' ? 'ArrowRight' : 'ArrowLeft';
    if ((e.key === next && !open) || (e.key === prev && open)) {
      e.preventDefault();
      on.toggleFold(entry.id);
    }
  };
  return (
    <div className="act-fold" role="listitem">
      <button type="button" className="activity-item act-entry act-fold__head" tabIndex={-1} aria-expanded={open}
        onClick={() => on.toggleFold(entry.id)} onKeyDown={onKey}>
        <span className="activity-item__icon"><Icon name={open ? 'act.collapse' : 'act.expand'} size="sm" /></span>
        <span className="activity-item__text">{tt('act.collapsed', { count: entry.count, task: entry.task.title })}</span>
        <span />
      </button>
      {open ? <div role="list" className="act-fold__items">{entry.items.map((i) => <ItemRow key={i.id} item={i} on={on} nested />)}</div> : null}
    </div>
  );
}
