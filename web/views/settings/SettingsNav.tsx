// The settings' navigation column: heading and close, the search box, the
// section groups with their match badges, and about in the foot.
import type { KeyboardEvent, RefObject } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { SettingsSection } from '../../app/routing/route';
import { Icon } from '../../ui/icon';
import { CountBadge } from '../../ui/kit/badges';
import { IconButton } from '../../ui/kit/IconButton';
import { NavItem } from '../../ui/kit/NavItem';
import { SearchField } from '../../ui/kit/SearchField';
import { sectionNavKey, type SettingsGroup, type SettingsNavItem } from './settings-registry';

export type SettingsNavProps = {
  readonly groups: readonly SettingsGroup[];
  readonly current: SettingsSection;
  readonly query: string;
  readonly searching: boolean;
  readonly counts: ReadonlyMap<SettingsSection, number>;
  readonly desktopAvailable: boolean;
  readonly searchBox: RefObject<HTMLDivElement | null>;
  readonly onQuery: (text: string) => void;
  readonly onOpen: (section: SettingsSection) => void;
  readonly onClose: () => void;
};

const ITEM = '[data-act="setSection"]';

/** Arrows move between items (wrapping), Home and End jump, Space opens. */
function onNavKeys(e: KeyboardEvent<HTMLElement>): void {
  const items = [...e.currentTarget.querySelectorAll<HTMLElement>(ITEM)];
  const at = items.indexOf(document.activeElement as HTMLElement);
  if (at < 0 || e.altKey || e.ctrlKey || e.metaKey) return;
  const next =
    e.key === 'ArrowDown' ? (at + 1) % items.length
    : e.key === 'ArrowUp' ? (at - 1 + items.length) % items.length
    : e.key === 'Home' ? 0
    : e.key === 'End' ? items.length - 1
    : null;
  if (e.key === ' ') {
    e.preventDefault();
    items[at]?.click();
    return;
  }
  if (next === null) return;
  e.preventDefault();
  items[next]?.focus();
}

function Item({ item, p }: { readonly item: SettingsNavItem; readonly p: SettingsNavProps }) {
  const { tt } = useI18n();
  const count = p.counts.get(item.section) ?? 0;
  const unavailable = item.desktopOnly === true && !p.desktopAvailable;
  const tabbable = p.searching ? item.section === 'appearance' : item.section === p.current;
  const end = p.searching && count > 0 ? <CountBadge n={count} tone="accent" sr={tt('set.searchNavCount', { n: count })} />
    : unavailable ? <span data-tip={tt('set.desktopOnly')}><Icon name="fb.info" size="sm" /></span>
    : false;
  const cls = [p.searching && count === 0 ? 'is-dimmed' : '', unavailable ? 'is-unavailable' : ''].filter(Boolean).join(' ');
  return (
    <NavItem
      icon={item.icon} labelKey={sectionNavKey(item.section)} current={!p.searching && item.section === p.current}
      tabbable={tabbable} act="setSection" arg={item.section} end={end} cls={cls || undefined}
      onClick={() => p.onOpen(item.section)}
    />
  );
}

export function SettingsNav(p: SettingsNavProps) {
  const { tt } = useI18n();
  return (
    <nav className="settings-nav" aria-labelledby="set-title" onKeyDown={onNavKeys}>
      <div className="settings-nav__head row row--8">
        <h2 id="set-title" className="t-heading" tabIndex={-1}>{tt('nav.settings')}</h2>
        <IconButton icon="act.close" label={tt('set.close')} kbd="Esc" act="closeSettings" cls="settings-nav__close" onClick={p.onClose} />
      </div>
      <div ref={p.searchBox}>
        <SearchField placeholder={tt('set.search')} aria={tt('set.search')} value={p.query} onValueChange={p.onQuery} />
      </div>
      {p.groups.map((group) => {
        const items = group.items.map((item) => <Item key={item.section} item={item} p={p} />);
        if (group.id === 'foot') return <div key={group.id} className="settings-nav__foot">{items}</div>;
        return (
          <div key={group.id} role="group" className="settings-nav__group" aria-labelledby={`set-grp-${group.id}`} aria-describedby={`set-grp-${group.id}-h`}>
            <div id={`set-grp-${group.id}`} className="section-header__title section-header--overline" data-tip={tt(group.hintKey ?? '')}>
              {tt(group.labelKey ?? '')}
            </div>
            <span id={`set-grp-${group.id}-h`} className="sr-only">{tt(group.hintKey ?? '')}</span>
            {items}
          </div>
        );
      })}
    </nav>
  );
}
