// The title strip of a secondary window: the role's mark and the title, a
// lock badge, the window's own controls, keep-on-top, dock and close. The
// strip drags the window (the page's drag regions include ".win-chrome").
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { classNames } from '../../ui/kit/class-names';
import { IconButton } from '../../ui/kit/IconButton';
import { BrandMark } from '../../ui/kit/marks';

export type WindowTool = 'openInNivora' | 'snap' | 'openFull' | 'openTask' | 'pickTask';

export const windowToolSpecs: Readonly<Record<WindowTool, { readonly label: string; readonly icon: string }>> = Object.freeze({
  openInNivora: { label: 'win.openInNivora', icon: 'act.external' },
  snap: { label: 'win.snap', icon: 'act.openPanel' },
  openFull: { label: 'win.openFull', icon: 'act.external' },
  openTask: { label: 'timer.openTask', icon: 'act.openWindow' },
  pickTask: { label: 'win.pickTask', icon: 'tool.search' },
});

const stickyTools: readonly WindowTool[] = ['openInNivora', 'snap'];

/** The tools of a role's title strip, in order. */
export function windowToolsOf(role: string): readonly WindowTool[] {
  switch (role) {
    case 'sticky': case 'stickyTask': case 'stickyNext': case 'stickySmart': return stickyTools;
    case 'compact': return ['openFull'];
    case 'timer': return ['openTask', 'pickTask'];
    default: return [];
  }
}

const stickyRoles = new Set(['sticky', 'stickyTask', 'stickyNext', 'stickySmart']);
const markIcons: Readonly<Record<string, string>> = { timer: 'obj.timerWindow', task: 'act.openWindow' };

export function WindowRoleMark({ role }: { readonly role: string }) {
  if (role === 'compact') return <BrandMark cls="brand__mark win-chrome__mark" />;
  const icon = stickyRoles.has(role) ? 'obj.sticky' : markIcons[role];
  return icon ? <Icon name={icon} size="sm" /> : null;
}

export type WindowChromeProps = {
  readonly title: ReactNode;
  /** The title's tooltip. */
  readonly tip?: string;
  readonly lead?: ReactNode;
  readonly pinned?: boolean;
  readonly showPin?: boolean;
  readonly unfocused?: boolean;
  readonly locked?: boolean;
  readonly extra?: ReactNode;
  readonly docked?: boolean;
  readonly onPinToggle?: () => void;
  readonly onDockToggle?: () => void;
  readonly onClose?: () => void;
};

export function WindowChrome(p: WindowChromeProps) {
  const { tt } = useI18n();
  const pinned = p.pinned === true;
  const docked = p.docked === true;
  return (
    <div className={classNames('win-chrome', p.unfocused && 'is-unfocused')} role="banner">
      <div className="win-chrome__title">
        {p.lead}
        {/* A title in its own direction: an English task title in an Arabic window is cut at its end. */}
        <span className="win-chrome__text" dir={typeof p.title === 'string' ? 'auto' : undefined} title={p.tip}>{p.title}</span>
        {p.locked
          ? <span className="win-chrome__badge" role="img" aria-label={tt('lock.locked')} data-tip={tt('lock.locked')}><Icon name="sec.lock" size="sm" /></span>
          : null}
      </div>
      {p.extra}
      {p.showPin === false ? null : (
        <IconButton
          icon="act.pin" size="sm" label={tt('win.pin')} tip={tt(pinned ? 'win.pinOn' : 'win.pinOff')} pressed={pinned}
          act="window-pin" onClick={() => p.onPinToggle?.()}
        />
      )}
      {p.onDockToggle ? (
        <IconButton
          icon="act.openPanel" size="sm" label={tt(docked ? 'win.undock' : 'win.snap')} pressed={docked}
          act="window-dock" onClick={() => p.onDockToggle?.()}
        />
      ) : null}
      <IconButton icon="win.close" size="sm" label={tt('win.closeWindow')} cls="icon-btn--close" act="window-close" onClick={() => p.onClose?.()} />
    </div>
  );
}

export type WindowBarProps = Omit<WindowChromeProps, 'lead' | 'showPin'> & {
  readonly role: string;
  readonly tools?: readonly WindowTool[];
  readonly onTool?: (tool: WindowTool) => void;
};

/** A role's title strip: its mark as lead, its extra controls, then its tools. */
export function WindowBar({ role, tools, onTool, extra, ...chrome }: WindowBarProps) {
  const { tt } = useI18n();
  const toolButtons = (tools ?? []).map((tool) => (
    <IconButton
      key={tool} id={`window-tool-${tool}`} act={`window-${tool}`} size="sm"
      icon={windowToolSpecs[tool].icon} label={tt(windowToolSpecs[tool].label)} onClick={() => onTool?.(tool)}
    />
  ));
  return <WindowChrome {...chrome} lead={<WindowRoleMark role={role} />} extra={<>{extra}{toolButtons}</>} />;
}

/** Places an open popover beside the window's content. */
export function WindowAnchor({ pop, children }: { readonly pop?: ReactNode; readonly children: ReactNode }) {
  const open = !(pop === undefined || pop === null || pop === false);
  // The same wrapper with or without a popover: swapping it would draw the window's content anew, dropping its focus and state.
  return <div className={open ? 'win-anchor' : 'win-anchor-idle'}>{children}{open ? pop : null}</div>;
}
