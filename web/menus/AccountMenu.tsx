// The title bar's account menu, opened through the UI state: who is signed
// in, settings, help, daily tips, about and quit.
import type { AppContainer } from '../app/app';
import { useApp, useI18n } from '../app/AppRoot';
import { Avatar } from '../ui/kit/Avatar';
import { Menu } from '../ui/kit/Menu';
import { Popover } from '../ui/kit/Popover';
import { usePrefs, useUiState } from '../ui/shell/app-hooks';
import { setDailyTips } from '../app/tour/daily-tips';
import { startTour } from '../app/tour/tour-actions';
import { tourMenuLabel } from '../app/tour/tour-model';
import { accountChipIdentity } from '../accounts/account-chip';
import type { AccountIdentity } from '../accounts/account-identity';
import { useAccountChip } from '../views/signout/account-hooks';
import { openSignOutDialog } from '../accounts/sign-out/open-sign-out-dialog';
import { accountCaseOf, accountMenuItems, type AccountCase, type AccountItem, type AccountRun } from './account-menu-items';

type AccountOverlay = { readonly anchor: string; readonly align: 'start' | 'end' };

export function accountMenuOf(overlay: unknown): AccountOverlay | null {
  const o = overlay as { type?: unknown; menu?: unknown; anchor?: unknown; align?: unknown } | null;
  if (o?.type !== 'menu' || o.menu !== 'account') return null;
  return { anchor: typeof o.anchor === 'string' && o.anchor !== '' ? o.anchor : 'anchor-account', align: o.align === 'start' ? 'start' : 'end' };
}

const offered = () => true;

export function runAccountItem(app: AppContainer, run: AccountRun): void {
  const clear = () => app.ui.patch({ overlay: null });
  switch (run) {
    case 'settings:account': clear(); return app.router.openSettings('account');
    case 'settings:data': clear(); return app.router.openSettings('data');
    case 'about': clear(); return app.router.openSettings('about');
    case 'dailyTips': clear(); void setDailyTips(app, true); return;
    case 'tour': return startTour(app);
    case 'shortcuts': return app.ui.patch({ overlay: { type: 'shortcuts' } });
    case 'signIn': return app.ui.patch({ overlay: { type: 'signIn', src: 'online' } });
    case 'signUp': return app.ui.patch({ overlay: { type: 'signIn', src: 'online', step: 'signUp' } });
    case 'signOut': void openSignOutDialog(app); return;
    // Quitting flushes open edits first.
    case 'quit': clear(); return app.platform.lifecycle.quit();
    default: return undefined;
  }
}

function Header({ kind, identity }: { readonly kind: AccountCase; readonly identity: AccountIdentity | null }) {
  const { t } = useI18n();
  if (kind === 'signedIn') {
    const person = identity?.slot && identity.initials ? { name: identity.name, initials: identity.initials, slot: identity.slot } : null;
    return (
      <span className="acct-head">
        <Avatar person={person} size="lg" />
        <span className="acct-head__text">
          <bdi className="u" dir="auto">{identity?.name ?? ''}</bdi>
          <span className="t-caption" dir="ltr">{identity?.email ?? ''}</span>
        </span>
      </span>
    );
  }
  const [title, body] = kind === 'open' ? ['acct.x.openTitle', 'acct.x.openShort'] : ['acctOut.title', 'acctOut.body'];
  return (
    <span className="acct-head">
      <span className="acct-head__text"><strong>{t(title)}</strong><span className="t-caption">{t(body)}</span></span>
    </span>
  );
}

export function AccountMenu() {
  const app = useApp();
  const { t, tt } = useI18n();
  const ui = useUiState(app);
  const prefs = usePrefs(app);
  const identity = accountChipIdentity(useAccountChip(app, ui));
  const shown = accountMenuOf(ui.overlay);
  if (!shown) return null;
  const source = app.source;
  const server = source.kind === 'server';
  const kind = accountCaseOf(source.kind, true);
  const items = accountMenuItems({
    case: kind,
    header: <Header kind={kind} identity={identity} />,
    sourceHint: <span className="t-caption">{server ? tt('source.server', { name: source.label ?? '' }) : t('source.online')}</span>,
    serverSource: server,
    dailyTipsOn: prefs['tour.dailyTips'] !== false,
    tourLabel: tourMenuLabel(prefs, tt),
    desktop: ui.platform === 'desktop',
    offered,
  });
  return (
    <Popover anchor={shown.anchor} align={shown.align} kind="menu" variant="bare" initialFocus="first-menuitem"
      onClose={() => app.ui.patch({ overlay: null })}>
      <Menu items={items} label="acct.account" onSelect={(item) => {
        const run = (item as Partial<AccountItem>).run;
        if (run) runAccountItem(app, run);
      }} />
    </Popover>
  );
}
