// What the sticky windows share: the colour button and menu, the tint, the
// window title and the foot.
import { useEffect, type CSSProperties } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { listColours } from '../../commands/families/colours';
import { Button } from '../../ui/kit/Button';
import { IconButton } from '../../ui/kit/IconButton';
import type { MenuItem } from '../../ui/kit/menu-model';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import { protoStyle } from '../../ui/style/proto-style';

export const COLOUR_ANCHOR = 'anchor-sticky-family-colour';

const isSlot = (v: unknown): v is (typeof listColours)[number] => typeof v === 'string' && (listColours as readonly string[]).includes(v);

/** The tint of a colour slot; the plain surface without one. */
export function tintStyle(slot: string | null | undefined): CSSProperties {
  return isSlot(slot) ? protoStyle('windows.a8727e3f', [slot, slot, slot]) : protoStyle('windows.2c6d87cf');
}

export function ColourButton({ open, onToggle, popup = 'menu' }: { readonly open: boolean; readonly onToggle: () => void; readonly popup?: 'menu' | 'dialog' }) {
  const { tt } = useI18n();
  return <IconButton id={COLOUR_ANCHOR} icon="act.colour" size="sm" label={tt('ws.colour')} act="stickyColour" expanded={open} popup={popup} onClick={onToggle} />;
}

/** The twelve slots and "No color"; `null` stands for no colour. */
export function ColourMenu({ current, onPick, onClose, failed }: {
  readonly current: string | null; readonly onPick: (slot: string | null) => void; readonly onClose: () => void; readonly failed?: boolean;
}) {
  const items: MenuItem[] = [
    ...listColours.map((slot): MenuItem => ({ label: `slot.${slot}`, dot: slot, radio: true, checked: current === slot, act: 'colour', arg: slot })),
    { label: failed ? 'win.colourFailed' : 'colour.none', radio: true, checked: current === null, act: 'colour', arg: '' },
  ];
  return <MoreMenu anchor={COLOUR_ANCHOR} label="ws.colour" items={items} onClose={onClose} onSelect={(item) => onPick(item.arg ? item.arg : null)} />;
}

/** Sets the page and system titles to "{title} · Nivora" while the title is known. */
export function useStickyTitle(title: string): void {
  const app = useApp();
  const { tt } = useI18n();
  useEffect(() => {
    if (title === '') return;
    const text = tt('win.titleFormat', { title });
    document.title = text;
    app.platform.windows?.setTitle(text).catch((e: unknown) => console.error('[sticky] the window title could not be set', e));
  }, [app, title, tt]);
}

export function StickyFoot({ open, hiding, onOpenInNivora }: { readonly open: number; readonly hiding?: boolean; readonly onOpenInNivora: () => void }) {
  const { tt } = useI18n();
  return (
    <div className="sticky-foot">
      <span className="t-caption">{tt('ws.openN', { n: open })}{hiding === true ? ` · ${tt('lock.excluded')}` : ''}</span>
      <Button variant="link" size="sm" label={tt('win.openInNivora')} onClick={onOpenInNivora} />
    </div>
  );
}

export { isSlot };

/** What the lock hides, said plainly, with the way to see it: Unlock opens the small PIN dialog. */
export function StickyLockedNote({ text, onUnlock }: { readonly text: string; readonly onUnlock: () => void }) {
  const { tt } = useI18n();
  return (
    <div className="col col--8" role="status">
      <p className="t-body">{text}</p>
      <div><Button size="sm" icon="sec.unlock" label={tt('lock.unlock')} act="unlockSticky" onClick={onUnlock} /></div>
    </div>
  );
}
