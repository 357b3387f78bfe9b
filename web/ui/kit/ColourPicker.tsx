// Colour swatches: the twelve colour slots (and "none"), or a theme's accents.
import { useCallback, useEffect, useRef, useState } from 'react';
import { colourSlots } from '../../../assets/theme/palette';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { useRovingFocus } from '../interaction/roving';
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';

const UNMEASURED_COLUMNS = 7;

/** The number of tracks of a grid's computed template, or null when it has none. */
export function gridTracks(template: string): number | null {
  const tracks = template.trim().split(/\s+(?![^(]*\))/).filter((t) => t !== '' && t !== 'none');
  return tracks.length > 0 ? tracks.length : null;
}

type Swatch = { readonly value: string; readonly label: string; readonly style: ReturnType<typeof protoStyle>; readonly attrs?: Readonly<Record<string, string>> };

export type ColourPickerProps = {
  readonly kind?: 'slot' | 'accent';
  readonly value: string | null;
  readonly onValueChange: (value: string | null) => void;
  /** Already translated; the slot picker defaults to "ws.colour". */
  readonly label?: string;
  readonly none?: boolean;
  readonly small?: boolean;
  /** For accents: the theme, its mode and its accents with their names. */
  readonly theme?: { readonly id: string; readonly mode: string; readonly accents: readonly { readonly id: string; readonly name: string }[] };
  readonly fitTracks?: boolean;
  readonly measureOnMount?: boolean;
  readonly linkFieldId?: string;
};

function useColumns(measureOnMount: boolean) {
  const ref = useRef<HTMLDivElement>(null);
  const [columns, setColumns] = useState(UNMEASURED_COLUMNS);
  const measure = useCallback(() => {
    const el = ref.current;
    if (!el) return;
    setColumns(gridTracks(getComputedStyle(el).gridTemplateColumns) ?? UNMEASURED_COLUMNS);
  }, []);
  useEffect(() => {
    if (!measureOnMount || !ref.current) return;
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(ref.current);
    return () => observer.disconnect();
  }, [measureOnMount, measure]);
  return { ref, columns, measure };
}

export function ColourPicker(p: ColourPickerProps) {
  const { tt } = useI18n();
  const accents = p.kind === 'accent';
  const swatches: Swatch[] = accents
    ? (p.theme?.accents ?? []).map((a) => ({
        value: a.id, label: a.name, style: protoStyle('settings.ea2dc797'),
        attrs: { 'data-theme': p.theme?.id ?? '', 'data-mode': p.theme?.mode ?? '', 'data-accent': a.id, 'data-act': 'cfgSet', 'data-arg': `accent=${a.id}`, 'data-tip': a.name },
      }))
    : [
        ...colourSlots.map((s) => ({ value: s, label: tt(`slot.${s}`), style: protoStyle('external.7228f5d4', [s, s]) })),
        ...(p.none ? [{ value: '', label: tt('colour.none'), style: {} }] : []),
      ];
  const current = accents ? (p.value ?? '') : colourSlots.includes(p.value as never) ? (p.value as string) : '';
  const selected = swatches.findIndex((s) => s.value === current);
  const [focusIndex, setFocusIndex] = useState(-1);
  const { ref, columns, measure } = useColumns(Boolean(p.measureOnMount));
  const choose = (i: number) => {
    const s = swatches[i];
    if (s && s.value !== current) p.onValueChange(s.value === '' ? null : s.value);
  };
  const roving = useRovingFocus({
    count: swatches.length,
    activeIndex: focusIndex >= 0 ? focusIndex : Math.max(0, selected),
    onActiveIndexChange: setFocusIndex,
    orientation: 'grid',
    columns,
    selectOnKey: true,
    onSelect: choose,
  });
  return (
    <div
      ref={ref}
      className={classNames('swatches', p.small && 'swatches--sm', accents && 'set-accents')}
      style={accents && p.fitTracks ? protoStyle('swatch-tracks-fit', ['max-content']) : undefined}
      role="radiogroup"
      aria-label={p.label ?? (accents ? undefined : tt('ws.colour'))}
      onFocus={p.measureOnMount ? undefined : measure}
    >
      {swatches.map((s, i) => (
        <button
          key={s.value || 'none'}
          {...roving.getItemProps(i)}
          {...s.attrs}
          id={i === 0 && p.linkFieldId ? p.linkFieldId : undefined}
          type="button"
          role="radio"
          className={classNames('swatch', s.value === '' && !accents && 'swatch--none')}
          aria-checked={i === selected ? 'true' : 'false'}
          aria-label={s.label}
          data-arg={s.attrs ? s.attrs['data-arg'] : s.value}
          style={s.style}
          onClick={() => choose(i)}
        >
          {i === selected && !(s.value === '' && !accents) ? <Icon name="act.check" /> : null}
        </button>
      ))}
    </div>
  );
}
