// The four quadrant buttons of a tray row, laid out two by two so the arrows
// move as they look.
import { useRef, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { Quadrant } from '../../core/records/fields';
import { Icon } from '../../ui/icon';
import { navKeyOf } from '../../ui/interaction/nav-keys';
import { useDirection } from '../../ui/overlay/direction';
import { MATRIX_QUADRANTS } from './matrix-model';

/** The cell an arrow reaches in the 2×2 grid (do schedule / delegate drop), or the same cell. */
export function pickerStep(at: number, verb: 'up' | 'down' | 'next' | 'prev'): number {
  const row = Math.floor(at / 2);
  const col = at % 2;
  if (verb === 'up') return col;
  if (verb === 'down') return 2 + col;
  return row * 2 + (verb === 'next' ? 1 : 0);
}

export function QuadrantPicker({ title, onPick }: { readonly title: string; readonly onPick: (q: Quadrant) => void }) {
  const { tt, U } = useI18n();
  const dir = useDirection();
  const root = useRef<HTMLDivElement>(null);
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const verb = navKeyOf(e.key, dir, true);
    if (verb !== 'up' && verb !== 'down' && verb !== 'next' && verb !== 'prev') return;
    const buttons = [...(root.current?.querySelectorAll<HTMLButtonElement>('button') ?? [])];
    const at = buttons.indexOf(e.target as HTMLButtonElement);
    if (at < 0) return;
    e.preventDefault();
    e.stopPropagation();
    buttons[pickerStep(at, verb)]?.focus();
  };
  return (
    <div ref={root} className="mx-picker" role="group" aria-label={tt('mx.pickerLabel')} data-title={U(title)} onKeyDown={onKeyDown}>
      {MATRIX_QUADRANTS.map((q) => (
        <button key={q} type="button" className="mx-picker__opt prio" data-q={q} data-act="pickQuadrant" data-arg={q}
          aria-label={tt('mx.moveTo', { q: tt(`prio.${q}`) })} data-tip={tt('mx.moveTo', { q: tt(`prio.${q}`) })}
          onClick={(e) => { e.stopPropagation(); onPick(q); }}>
          <Icon name={`prio.${q}`} size="sm" />
        </button>
      ))}
    </div>
  );
}
