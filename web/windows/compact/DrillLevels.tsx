// The projects and lists levels of the compact window: one tree of rows that
// open the next level, moved through with the arrow keys.
import { useRef, type CSSProperties, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { colourSlot } from '../../views/models/colour-slot';
import { Icon } from '../../ui/icon';

export type DrillRow = {
  readonly id: string;
  readonly name: string;
  readonly icon?: string;
  readonly color?: string | null;
  readonly locked?: boolean;
  /** Spoken and shown beside the drill mark; none for no count. */
  readonly count?: { readonly n: number; readonly key: string } | null;
};

export type DrillTreeProps = {
  readonly label: string;
  readonly rows: readonly DrillRow[];
  readonly tabStop: string;
  readonly onOpen: (row: DrillRow) => void;
  readonly onBack: () => void;
};

const noModifier = (e: KeyboardEvent) => !e.altKey && !e.ctrlKey && !e.metaKey;

export function DrillTree({ label, rows, tabStop, onOpen, onBack }: DrillTreeProps) {
  const { tt, dir } = useI18n();
  const tree = useRef<HTMLUListElement>(null);
  const stop = rows.some((r) => r.id === tabStop) ? tabStop : (rows[0]?.id ?? '');
  const focusAt = (index: number) => tree.current?.querySelectorAll<HTMLElement>('[role="treeitem"]')[index]?.focus();
  const onKey = (e: KeyboardEvent<HTMLElement>, index: number, row: DrillRow) => {
    if (!noModifier(e)) return;
    const forward = dir === 'rtl' ? 'ArrowLeft' : 'ArrowRight';
    const moves: Record<string, number> = { ArrowDown: Math.min(index + 1, rows.length - 1), ArrowUp: Math.max(index - 1, 0), Home: 0, End: rows.length - 1 };
    if (e.key in moves) focusAt(moves[e.key] as number);
    else if (e.key === forward || e.key === 'Enter' || e.key === ' ') onOpen(row);
    else if (e.key === 'Backspace') onBack();
    else return;
    e.preventDefault();
    e.stopPropagation();
  };
  return (
    <ul ref={tree} className="mini-drill" role="tree" aria-label={label}>
      {rows.map((row, index) => (
        <li
          key={row.id} role="treeitem" aria-selected={false} tabIndex={row.id === stop ? 0 : -1} data-item={row.id}
          className="mini-drill__row" onClick={() => onOpen(row)} onKeyDown={(e) => onKey(e, index, row)}
        >
          {row.icon ? <Icon name={row.icon} size="sm" /> : <i className="dot dot--lg" aria-hidden="true" style={{ '--_c': `var(--slot-${colourSlot(row.color)})` } as CSSProperties} />}
          <bdi className="mini-drill__name">{row.name}</bdi>
          {row.locked ? <span role="img" aria-label={tt('lock.locked')}><Icon name="sec.lock" size="sm" /></span> : (
            <span className="mini-drill__end">
              {row.count ? <span className="mini-drill__count" aria-label={tt(row.count.key, { n: row.count.n })}>{row.count.n}</span> : null}
              <Icon name="nav.drill" size="sm" />
            </span>
          )}
        </li>
      ))}
    </ul>
  );
}
