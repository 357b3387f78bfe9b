// The palette's listbox: groups with their heads, rows with the matched part
// marked, the empty state and the follow-up row.
import { useI18n } from '../../app/AppRoot';
import { ColourDot } from '../../ui/kit/badges';
import { Keycaps } from '../../ui/kit/Keycaps';
import { Icon } from '../../ui/icon';
import type { PaletteGroupRows, PaletteRow } from './palette-rows';

function Marked({ text, range }: { readonly text: string; readonly range: PaletteRow['range'] }) {
  if (!range) return <bdi>{text}</bdi>;
  return <bdi>{text.slice(0, range.start)}<mark>{text.slice(range.start, range.end)}</mark>{text.slice(range.end)}</bdi>;
}

export type PaletteListProps = {
  readonly groups: readonly PaletteGroupRows[];
  readonly active: number;
  readonly enabled: readonly PaletteRow[];
  readonly query: string;
  readonly commandMode: boolean;
  readonly onHover: (index: number) => void;
  readonly onActivate: (row: PaletteRow) => void;
};

export function PaletteList(p: PaletteListProps) {
  const { tt, has } = useI18n();
  const q = p.query.replace(/^>/, '');
  const onlyFollowUp = p.groups.length === 1 && p.groups[0]?.key === 'follow-up';
  return (
    <div className="palette__body">
      {onlyFollowUp ? (
        <div className="palette__empty" role="status">
          <p className="palette__empty-title">{tt('pal.noMatchTitle', { q })}</p>
          <p>{tt(p.commandMode ? 'pal.noCommandBody' : 'pal.noMatchEverywhere')}</p>
        </div>
      ) : null}
      <div id="pal-list" role="listbox" aria-label={tt('top.search')} className="palette__list">
        {p.groups.map((g) => (
          <div key={g.key} role="group" aria-label={g.label ?? undefined} className="palette__group">
            {g.label ? <div className="palette__group-head">{g.label}{g.count ? <span className="palette__count">{g.count}</span> : null}</div> : null}
            {g.rows.map((row) => {
              const index = p.enabled.indexOf(row);
              const active = index >= 0 && index === p.active;
              return (
                <div key={row.key} id={index >= 0 ? `pal-opt-${index}` : undefined} role="option" aria-selected={active}
                  aria-disabled={row.disabled ? 'true' : undefined} aria-checked={row.selected === undefined ? undefined : row.selected}
                  className={['palette__row', active && 'is-active', row.disabled && 'is-disabled', row.done && 'is-done'].filter(Boolean).join(' ')}
                  onMouseMove={() => index >= 0 && !active && p.onHover(index)}
                  onClick={() => p.onActivate(row)}>
                  <span className="palette__lead">{'icon' in row.lead ? <Icon name={row.lead.icon} /> : row.lead.dot ? <ColourDot slot={row.lead.dot} /> : null}</span>
                  <span className="palette__primary"><Marked text={row.primary} range={row.range} /></span>
                  {row.secondary ? <span className="palette__secondary"><bdi>{row.secondary}</bdi></span> : null}
                  {row.reason ? <span className="palette__reason">{has(row.reason) ? tt(row.reason) : row.reason}</span> : null}
                  {row.done ? <span className="chip">{tt('status.done')}</span> : null}
                  {row.selected ? <Icon name="act.check" /> : null}
                  {row.kbd ? <Keycaps combo={row.kbd} /> : null}
                </div>
              );
            })}
          </div>
        ))}
      </div>
    </div>
  );
}
