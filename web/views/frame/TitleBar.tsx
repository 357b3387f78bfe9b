// The main window's title bar: brand, history, search, tools and, on the
// desktop, the window controls. Its empty parts move the window.
import type { MouseEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { AccountChip } from '../../accounts/account-chip';
import { Avatar } from '../../ui/kit/Avatar';
import { Button } from '../../ui/kit/Button';
import { IconButton } from '../../ui/kit/IconButton';
import { Keycaps } from '../../ui/kit/Keycaps';
import { Icon } from '../../ui/icon';
import { SyncPill, type SyncPillProps } from './SyncPill';

export const SEARCH_TRIGGER_MIN_PX = 1300;

export type TitleBarProps = {
  readonly platform: 'desktop' | 'web';
  readonly width: number;
  readonly canBack: boolean;
  readonly canForward: boolean;
  readonly sync: SyncPillProps;
  readonly mode: 'light' | 'dark';
  readonly account: AccountChip;
  readonly maximized: boolean;
  readonly closeToTray: boolean;
  readonly appearanceOpen: boolean;
  readonly accountOpen: boolean;
  readonly addTaskKbd?: string;
  readonly inert?: boolean;
  readonly on: {
    readonly back: () => void;
    readonly forward: () => void;
    readonly search: () => void;
    readonly addTask: () => void;
    readonly appearance: () => void;
    readonly account: () => void;
    readonly accountArrowDown?: () => void;
    readonly minimize: () => void;
    readonly maximize: () => void;
    readonly close: () => void;
    /** A press on the bar's empty part: the window follows the pointer. */
    readonly drag?: () => void;
  };
};

// Only presses on the bar itself (not on its controls) move the window.
const onEmptyPart = (e: MouseEvent<HTMLElement>) =>
  e.button === 0 && !(e.target instanceof Element && e.target.closest('button, a, input, [role="button"]'));

function WinButton(p: { readonly icon: string; readonly label: string; readonly disabled: boolean; readonly close?: boolean; readonly onClick: () => void }) {
  return (
    <button type="button" className={p.close ? 'win-btn icon-btn--close' : 'win-btn'} tabIndex={-1} aria-label={p.label}
      data-tip={p.label} disabled={p.disabled} onClick={p.onClick}>
      <Icon name={p.icon} />
    </button>
  );
}

/** The signed-in person's initials on their colour, else the plain person icon. */
function AccountFace({ chip }: { readonly chip: AccountChip }) {
  if (!chip.signedIn || chip.person === null) return <Icon name="obj.person" />;
  return <Avatar person={{ name: chip.name, initials: chip.person.initials, slot: chip.person.slot }} size="sm" />;
}

export function TitleBar(p: TitleBarProps) {
  const { tt } = useI18n();
  const dis = p.inert === true;
  const onMouseDown = (e: MouseEvent<HTMLElement>) => {
    if (!dis && onEmptyPart(e) && e.detail === 1) p.on.drag?.();
  };
  const onDoubleClick = (e: MouseEvent<HTMLElement>) => {
    if (!dis && onEmptyPart(e)) p.on.maximize();
  };
  const closeLabel = p.closeToTray ? tt('titlebar.closeToTray') : tt('win.close');
  return (
    <header className="titlebar" data-drag-region="" onMouseDown={onMouseDown} onDoubleClick={onDoubleClick}>
      <div className="titlebar__brand brand">
        <span className="brand__text">{tt('app.name')}</span>
      </div>
      <div className="titlebar__history">
        <IconButton icon="nav.back" label={tt('common.back')} kbd="Alt+←" act="histBack" disabled={dis || !p.canBack} onClick={p.on.back} />
        <IconButton icon="nav.forward" label={tt('common.forward')} kbd="Alt+→" act="histFwd" disabled={dis || !p.canForward} onClick={p.on.forward} />
      </div>
      <div className="titlebar__search">
        {p.width < SEARCH_TRIGGER_MIN_PX ? (
          <IconButton icon="tool.search" label={tt('top.search')} kbd="Mod+K" act="openPalette" disabled={dis} onClick={p.on.search} />
        ) : (
          <button type="button" className="search-trigger" data-act="openPalette" aria-keyshortcuts="Control+K"
            disabled={dis} onClick={p.on.search}>
            <Icon name="tool.search" />
            <span className="search-trigger__text">{tt('top.search')}…</span>
            <Keycaps combo="Mod+K" />
          </button>
        )}
      </div>
      <div className="titlebar__tools">
        <Button variant="primary" size="sm" icon="act.add" label={tt('top.addTask')} act="quickCapture"
          tip={p.addTaskKbd} disabled={dis} onClick={p.on.addTask} />
        <SyncPill {...p.sync} variant="titlebar" />
        <IconButton id="anchor-appearance" icon={p.mode === 'dark' ? 'sys.dark' : 'sys.light'} label={tt('top.appearance')}
          popup="menu" expanded={p.appearanceOpen} disabled={dis} onClick={p.on.appearance} />
        <button type="button" id="anchor-account" className="acct-btn btn btn--tertiary" aria-haspopup="menu" aria-expanded={p.accountOpen}
          aria-label={p.account.signedIn && p.account.name ? tt('top.account', { name: p.account.name }) : tt('top.accountOut')} disabled={dis}
          onClick={p.on.account} onKeyDown={(e) => e.key === 'ArrowDown' && (e.preventDefault(), (p.on.accountArrowDown ?? p.on.account)())}>
          <AccountFace chip={p.account} />
          <Icon name="act.expand" />
        </button>
      </div>
      {p.platform === 'desktop' ? (
        <div className="win-controls" role="group" aria-label={tt('win.controls')}>
          <WinButton icon="win.minimize" label={tt('win.minimize')} disabled={dis} onClick={p.on.minimize} />
          <WinButton icon={p.maximized ? 'win.restore' : 'win.maximize'} label={tt(p.maximized ? 'win.restore' : 'win.maximize')}
            disabled={dis} onClick={p.on.maximize} />
          <WinButton icon="win.close" label={closeLabel} disabled={dis} onClick={p.on.close} close />
        </div>
      ) : null}
    </header>
  );
}
