// The sticky list window's colour popover: the twelve slots and "No color"
// for the list, a line when the change failed, and the note on themes.
import { useI18n } from '../../app/AppRoot';
import { ColourPicker } from '../../ui/kit/ColourPicker';
import { Popover } from '../../ui/kit/Popover';
import { COLOUR_ANCHOR } from './sticky-parts';

export type ListColourMenuProps = {
  readonly name: string;
  readonly slot: string | null;
  readonly failed?: boolean;
  readonly onPick: (slot: string | null) => void;
  /** returnFocus: false after an outside press, which leaves the focus where the user put it. */
  readonly onClose: (returnFocus: boolean) => void;
};

export function ListColourMenu({ name, slot, failed, onPick, onClose }: ListColourMenuProps) {
  const { tt, U } = useI18n();
  const title = tt('colour.for', { name: U(name) });
  return (
    <div className="win-menu win-menu--colour">
      <Popover anchor={COLOUR_ANCHOR} align="end" variant="bare" kind="popover" initialFocus="none"
        onClose={(reason) => onClose(reason !== 'outside')}>
        <div className="overlay popover-card colour-pop" role="dialog" aria-label={title}
          ref={(el) => {
            // Opening puts the focus on the chosen colour, or on the first one.
            if (el && !el.contains(document.activeElement)) el.querySelector<HTMLElement>('.swatch[aria-checked="true"], .swatch')?.focus({ preventScroll: true });
          }}
          onKeyDown={(e) => {
            if ((e.key !== 'Enter' && e.key !== ' ') || !(e.target as Element).closest('.swatch')) return;
            e.preventDefault();
            (e.target as HTMLElement).click();
            onClose(true);
          }}>
          <p className="colour-pop__label">{title}</p>
          <ColourPicker value={slot} none small label={title} onValueChange={onPick} />
          {failed ? <p className="t-caption t-danger" role="alert">{tt('win.colourFailed')}</p> : null}
          <p className="colour-pop__note">{tt('colour.note')}</p>
        </div>
      </Popover>
    </div>
  );
}
