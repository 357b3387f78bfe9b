// The board's columns: head with glyph, name, count and add button, then
// the cards (the first few until the column is expanded) as one drop target.
import { useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { CountBadge } from '../../ui/kit/badges';
import { IconButton } from '../../ui/kit/IconButton';
import { Button } from '../../ui/kit/Button';
import { navKeyOf } from '../../ui/interaction/nav-keys';
import { useDirection } from '../../ui/overlay/direction';
import { BoardCard, cardElementId } from '../tasks/BoardCard';
import { DropZone, type DropZones } from '../tasks/DropZone';
import { levelColumnName, type Tt } from '../tasks/move-toast';
import { shownCards, type BoardBy, type BoardColumn, type BoardModel } from './board-model';

const LEVELS = ['none', 'low', 'medium', 'high'] as const;
const STATUS_ICON: Readonly<Record<string, string>> = { todo: 'status.todo', wip: 'status.inProgress', done: 'status.done' };

export function columnName(tt: Tt, by: BoardBy, key: string): string {
  if (by === 'status') return tt(`status.${key}`);
  if (by === 'priority') return tt(`prio.${key}`);
  return levelColumnName(tt, by === 'imp' ? 'importance' : 'urgency', LEVELS[Number(key.slice(3))] ?? 'none');
}

function ColumnGlyph({ by, column }: { readonly by: BoardBy; readonly column: BoardColumn }) {
  if (by === 'priority') return <span className="prio" data-q={column.key}><Icon name={`prio.${column.key}`} size="sm" /></span>;
  return <Icon name={by === 'status' ? (STATUS_ICON[column.key] ?? 'status.todo') : 'field.priority'} size="sm" />;
}

export type BoardColumnsProps = {
  readonly model: BoardModel;
  readonly zones: DropZones;
  readonly panelTask: string | null;
  readonly menuTask: string | null;
  readonly on: {
    readonly open: (id: string) => void;
    readonly toggleDone: (id: string) => void;
    readonly menu: (id: string, point: { x: number; y: number } | null) => void;
    readonly add: (column: string) => void;
  };
};

function focusCard(id: string | undefined): void {
  if (id) document.getElementById(cardElementId(id))?.focus();
}

export function BoardColumns(p: BoardColumnsProps) {
  const { tt } = useI18n();
  const dir = useDirection();
  const by = p.model.grouping;
  const [expanded, setExpanded] = useState<{ readonly for: string; readonly keys: ReadonlySet<string> }>({ for: by, keys: new Set() });
  const open = expanded.for === by ? expanded.keys : new Set<string>();
  const [focused, setFocused] = useState<Readonly<Record<string, string>>>({});
  const shown = p.model.columns.map((c) => ({ column: c, ...shownCards(c, open.has(c.key)) }));

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const card = (e.target as HTMLElement).closest<HTMLElement>('.board-card');
    if (!card || e.target !== card || e.altKey || e.ctrlKey || e.metaKey) return;
    const id = card.dataset.taskId ?? '';
    const col = shown.findIndex((s) => s.cards.some((c) => c.id === id));
    const here = shown[col];
    if (!here) return;
    const at = here.cards.findIndex((c) => c.id === id);
    const verb = navKeyOf(e.key, dir, true);
    let next: string | undefined;
    if (verb === 'down') next = here.cards[at + 1]?.id;
    else if (verb === 'up') next = here.cards[at - 1]?.id;
    else if (verb === 'home') next = here.cards[0]?.id;
    else if (verb === 'end') next = here.cards.at(-1)?.id;
    else if (verb === 'next' || verb === 'prev') {
      const step = verb === 'next' ? 1 : -1;
      for (let c = col + step; c >= 0 && c < shown.length && next === undefined; c += step) {
        const cards = shown[c]?.cards ?? [];
        next = (cards[at] ?? cards.at(-1))?.id;
      }
    } else return;
    e.preventDefault();
    focusCard(next);
  };

  return (
    <div className="board" role="group" aria-label={tt('nav.board')} onKeyDown={onKeyDown}>
      {shown.map(({ column, cards, more }) => {
        const name = columnName(tt, by, column.key);
        const stop = cards.find((c) => c.id === focused[column.key])?.id ?? cards[0]?.id;
        return (
          <DropZone key={column.key} zones={p.zones} target={column.key} className="board-col" labelledBy={`col-${column.key}`}>
            <header className="board-col__head">
              <ColumnGlyph by={by} column={column} />
              <h2 className="board-col__title t-label" id={`col-${column.key}`}>{name}</h2>
              <CountBadge n={column.count} sr={tt('tasks.n', { n: column.count })} />
              <IconButton icon="act.add" size="sm" label={tt('board.addTo')} act="addToColumn" arg={column.key} onClick={() => p.on.add(column.key)} />
            </header>
            <div className="board-col__body" role="list">
              {cards.length === 0 ? (
                <div className="empty empty--column t-caption"><strong>{tt('board.emptyColTitle')}</strong><span>{tt('board.emptyColBody')}</span></div>
              ) : cards.map((task) => (
                <div role="listitem" key={task.id}>
                  <BoardCard task={task} active={task.id === stop} selected={task.id === p.panelTask} dragging={p.zones.lifted === task.id}
                    menuOpen={task.id === p.menuTask} anchorId="anchor-rowmenu" grip={p.zones.gripOf(task.id)}
                    on={{ open: p.on.open, toggleDone: p.on.toggleDone, menu: p.on.menu, focus: (id) => setFocused((f) => ({ ...f, [column.key]: id })) }} />
                </div>
              ))}
              {more > 0 ? (
                <Button variant="link" size="sm" label={tt('cal.more', { n: more })} act="moreCards" arg={column.key}
                  onClick={() => {
                    setExpanded({ for: by, keys: new Set([...open, column.key]) });
                    const eighth = column.cards[cards.length]?.id;
                    requestAnimationFrame(() => focusCard(eighth));
                  }} />
              ) : null}
            </div>
          </DropZone>
        );
      })}
    </div>
  );
}
