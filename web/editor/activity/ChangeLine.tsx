// One change of a task's activity stream: its icon, its sentence about "this
// task", and how long ago it happened.
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import type { ChangeItem } from '../../views/models/task-activity';

type I18n = ReturnType<typeof useI18n>;

function valueText(i18n: I18n, type: string, v: unknown): string {
  if (typeof v !== 'string' && typeof v !== 'number') return '';
  switch (type) {
    case 'status': return i18n.tt(`status.${String(v)}`);
    case 'priority': return i18n.tt(`prio.${String(v)}`);
    case 'due': return i18n.fmt.rel(String(v));
    case 'rolled': return i18n.fmt.date(String(v), 'medium');
    case 'tracked': return i18n.fmt.dur(Number(v));
    default: return String(v);
  }
}

const formOf = (who: ChangeItem['event']['who']) =>
  who.id === 'me' ? 'self' : who.gender === 'f' ? 'f' : who.gender === 'm' ? 'm' : 'named';

export function changeSentence(i18n: I18n, item: ChangeItem): string {
  const { event } = item;
  const base = `act.s.${event.type}NoTask`;
  const own = `${base}.${formOf(event.who)}`;
  const lists = event.lists.join(', ');
  const to = valueText(i18n, event.type, event.to);
  return i18n.tt(i18n.has(own) ? own : `${base}.m`, {
    who: event.who.name ?? '', from: valueText(i18n, event.type, event.from), to, seconds: to, added: lists, removed: lists,
  });
}

export function ChangeLine({ item }: { readonly item: ChangeItem }) {
  const i18n = useI18n();
  const at = new Date(item.at);
  return (
    <li className="activity-item act-change">
      <span className="activity-item__icon"><Icon name={item.icon} size="sm" /></span>
      <span className="activity-item__text">{changeSentence(i18n, item)}</span>
      <time className="activity-item__time" dateTime={item.at} title={`${i18n.fmt.date(at, 'long')} ${i18n.fmt.time(at)}`}>
        {i18n.fmt.relTime(at)}
      </time>
    </li>
  );
}
