// The main navigation: views, tools and windows, then the footer entries and
// the rail toggle, all one vertical roving group.
import { useRef, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { routesFor } from '../../app/routing/route-table';
import { CountBadge } from '../kit/badges';
import { NavItem } from '../kit/NavItem';
import { useDomRoving } from '../kit/dom-roving';
import { useUiState } from './app-hooks';
import { navGroupsOf, navTabStop, type NavEntry } from './nav-entries';
import { useOverdueCount } from './overdue-count';

export type NavSidebarProps = {
  readonly rail: boolean;
  readonly autoRail: boolean;
  readonly narrow: boolean;
  readonly onToggle: () => void;
  readonly onActivate: (entry: NavEntry) => void;
};

export function NavSidebar(p: NavSidebarProps) {
  const app = useApp();
  const { tt } = useI18n();
  const ui = useUiState(app);
  const overdue = useOverdueCount(app, ui.scope);
  const { groups, footer } = navGroupsOf(routesFor(ui.platform === 'desktop'), ui.platform === 'desktop');
  // The settings' place reads "settings:" and the section; the item is "settings".
  const current = String(ui.route.view ?? '').split(':')[0] ?? '';
  const stop = navTabStop([...groups.flatMap((g) => g.entries), ...footer], current);
  const ref = useRef<HTMLElement>(null);
  const roving = useDomRoving(ref, {
    selector: '.nav-item, .sidenav__toggle',
    orientation: 'vertical',
    preferred: (items) => items.findIndex((el) => el.dataset.arg === stop),
  });

  const item = (entry: NavEntry): ReactNode => {
    const d = entry.destination;
    const notes = [
      d.id === 'sharing' && ui.source === 'device' ? tt('nav.sharingSignedOut') : null,
      d.host === 'window' && ui.safeMode ? tt('crash.safeModeOff') : null,
    ].filter((n): n is string => n !== null);
    const count = d.id === 'upcoming' ? overdue : 0;
    const aria = [tt(d.nameKey), count > 0 ? tt('nav.overdueN', { n: count }) : null, ...notes].filter(Boolean).join(', ');
    return (
        <NavItem
          key={d.id}
          icon={d.iconKey}
          labelKey={p.rail ? d.shortKey : d.nameKey}
          iconOnly={p.rail}
          ariaLabel={aria}
          tip={p.rail ? aria : notes[0]}
          current={current === d.id}
          disabled={d.host === 'window' && ui.safeMode === true}
          kbd={entry.shortcut || undefined}
          act={entry.act}
          arg={d.id}
          cls={notes.length > 0 ? 'is-gated' : undefined}
          end={count > 0 ? <CountBadge n={count} tone="danger" /> : false}
          onClick={() => p.onActivate(entry)}
        />
    );
  };

  const toggleLabel = p.rail ? 'nav.expand' : 'nav.collapse';
  return (
    <nav ref={ref} className="sidenav" aria-label={tt('nav.label')} onKeyDown={roving.onKeyDown} onFocus={roving.onFocus}>
      <div className="sidenav__scroll">
        {groups.map((g) => (
          <div key={g.id} className="nav-group sidenav__group" role="group" aria-labelledby={`ng-${g.id}`}>
            <div className="nav-group__label sidenav__label" id={`ng-${g.id}`}>{tt(g.labelKey)}</div>
            {g.entries.map(item)}
          </div>
        ))}
      </div>
      <div className="sidenav__foot">
        <div className="sidenav__group">{footer.map(item)}</div>
        {p.autoRail ? null : (
          <NavItem
            icon={p.rail ? 'nav.expandNav' : 'nav.collapse'}
            labelKey={p.rail ? 'nav.expandShort' : 'nav.collapse'}
            ariaLabel={tt(toggleLabel)}
            iconOnly={p.rail}
            act={p.narrow ? 'navDrawer' : 'toggleRail'}
            cls="sidenav__toggle"
            end={false}
            onClick={p.onToggle}
          />
        )}
      </div>
    </nav>
  );
}
