// The rows of the title bar's account menu, by data source and account.
import type { ReactNode } from 'react';
import type { MenuEntry, MenuItem } from '../ui/kit/menu-model';

export const accountRuns = [
  'settings:account', 'settings:data', 'about', 'shortcuts', 'signOut', 'signIn', 'signUp', 'quit', 'tour', 'dailyTips',
] as const;
export type AccountRun = (typeof accountRuns)[number];
export type AccountItem = MenuItem & { readonly run: AccountRun };

/** Which of the three menus: a server without accounts, a device without one, or signed in. */
export type AccountCase = 'open' | 'signedOut' | 'signedIn';

export type AccountMenuFacts = {
  readonly case: AccountCase;
  readonly header: ReactNode;
  /** The data source row's caption. */
  readonly sourceHint: ReactNode;
  readonly serverSource: boolean;
  readonly dailyTipsOn: boolean;
  /** The tour row's label, already translated ("Resume tour (4 of 10)"); the plain key without it. */
  readonly tourLabel?: string;
  readonly desktop: boolean;
  /** Rows whose destination this build does not have yet are left out. */
  readonly offered: (run: AccountRun) => boolean;
};

export function accountCaseOf(sourceKind: string, hasAccounts: boolean): AccountCase {
  if (sourceKind === 'device') return 'signedOut';
  return hasAccounts ? 'signedIn' : 'open';
}

const row = (label: string, icon: string, run: AccountRun, extra: Partial<MenuItem> = {}): AccountItem =>
  ({ label, icon, act: 'go', run, ...extra });

export function accountMenuItems(f: AccountMenuFacts): MenuEntry[] {
  const source = row('source.label', f.serverSource ? 'data.server' : 'data.online', 'settings:data', { arg: 'settings:data', hint: f.sourceHint });
  const help = row('nav.help', 'nav.help', 'shortcuts', { act: 'openShortcuts', hint: '?', singleKey: true });
  const tour = row(f.tourLabel ?? 'onb.next.tour', 'nav.help', 'tour', { act: 'tour', ...(f.tourLabel ? { user: true } : {}) });
  const tips = row('onb.daily.on', 'fb.info', 'dailyTips', { act: 'dailyTips' });
  const about = row('about.title', 'sys.about', 'about', { arg: 'about' });
  const quit: MenuEntry[] = f.desktop ? ['-', row('os.quit', 'sys.power', 'quit', { act: 'noop' })] : [];
  const common: (MenuEntry | null)[] = [help, tour, f.dailyTipsOn ? null : tips, about];
  const byCase: Record<AccountCase, (MenuEntry | null)[]> = {
    open: [{ header: f.header }, source, '-', ...common, ...quit],
    signedOut: [
      { header: f.header },
      row('acct.signIn', 'acct.signIn', 'signIn', { arg: 'settings:account' }),
      row('acctOut.create', 'act.add', 'signUp', { arg: 'settings:account' }),
      '-', ...common, ...quit,
    ],
    signedIn: [
      { header: f.header }, '-',
      row('acct.account', 'acct.account', 'settings:account', { arg: 'settings:account' }),
      source, '-', ...common, '-',
      row('acct.signOut', 'acct.signOut', 'signOut', { act: 'signOutDialog' }),
      ...quit,
    ],
  };
  const kept = byCase[f.case].filter((e): e is MenuEntry => e !== null && !(isRun(e) && !f.offered(e.run)));
  return tidySeparators(kept);
}

const isRun = (e: MenuEntry): e is AccountItem => typeof e === 'object' && 'run' in e;

/** No separator first, last or twice in a row once rows are left out. */
function tidySeparators(entries: MenuEntry[]): MenuEntry[] {
  const out: MenuEntry[] = [];
  for (const e of entries) {
    if (e === '-' && (out.length === 0 || out[out.length - 1] === '-')) continue;
    out.push(e);
  }
  while (out[out.length - 1] === '-') out.pop();
  return out;
}
