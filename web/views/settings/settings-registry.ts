// The settings sections: navigation groups, page headers and the search
// index. Pure tables; the shell and the search read them.
import type { SettingsSection } from '../../app/routing/route';

export type SettingsNavItem = { readonly section: SettingsSection; readonly icon: string; readonly desktopOnly?: boolean };
export type SettingsGroup = {
  readonly id: 'device' | 'account' | 'data' | 'foot';
  readonly labelKey?: string;
  readonly hintKey?: string;
  readonly items: readonly SettingsNavItem[];
};

/** The data section's icon follows the active data source. */
export const dataSourceIcon = (kind: string): string =>
  kind === 'device' ? 'data.device' : kind === 'server' ? 'data.server' : 'data.online';

export function settingsGroups(sourceKind: string): readonly SettingsGroup[] {
  return [
    {
      id: 'device', labelKey: 'set.grp.device', hintKey: 'set.grp.deviceHint',
      items: [
        { section: 'appearance', icon: 'tool.appearance' },
        { section: 'language', icon: 'sys.language' },
        { section: 'notifications', icon: 'sys.notifications' },
        { section: 'focus', icon: 'field.focus' },
        { section: 'keyboard', icon: 'tool.shortcuts' },
        { section: 'desktop', icon: 'sys.power', desktopOnly: true },
        { section: 'ai', icon: 'tool.ai' },
      ],
    },
    { id: 'account', labelKey: 'set.grp.account', hintKey: 'set.grp.accountHint', items: [{ section: 'account', icon: 'acct.account' }] },
    {
      id: 'data', labelKey: 'set.grp.data', hintKey: 'set.grp.dataHint',
      items: [
        { section: 'data', icon: dataSourceIcon(sourceKind) },
        { section: 'backup', icon: 'data.backup' },
        { section: 'security', icon: 'sec.security' },
      ],
    },
    { id: 'foot', items: [{ section: 'about', icon: 'sys.about' }] },
  ];
}

/** The navigation label of a section. */
export const sectionNavKey = (section: SettingsSection): string => (section === 'about' ? 'about.title' : `set.nav.${section}`);

export type SourceInfo = { readonly kind: string; readonly name?: string; readonly hasAccounts?: boolean };
export type TextRef = { readonly key: string; readonly params?: Readonly<Record<string, TextRef | string>> };
export type SectionHeader = { readonly title: string; readonly desc: TextRef; readonly wide?: boolean };

const DESCRIPTIONS: Readonly<Record<Exclude<SettingsSection, 'account'>, string>> = {
  appearance: 'set.appearance.desc',
  language: 'set.language.desc',
  notifications: 'set.notif.pageDesc',
  focus: 'set.focus.pageDesc',
  keyboard: 'set.keys.pageDesc',
  desktop: 'set.desk.pageDesc',
  ai: 'set.ai.pageDesc',
  data: 'src.pageDesc',
  backup: 'backup.pageDesc',
  security: 'pin.intro',
  about: 'about.pageDesc',
};

function sourceName(source: SourceInfo): TextRef {
  if (source.kind === 'device') return { key: 'acct.x.thisDevice' };
  if (source.kind === 'server') return { key: 'source.server', params: { name: source.name ?? '' } };
  return { key: 'source.online' };
}

/** Each section's page title and description; the account's depends on the data source. */
export function sectionHeaderOf(section: SettingsSection, source: SourceInfo): SectionHeader {
  const title = sectionNavKey(section);
  if (section === 'account') {
    if (source.kind === 'device') return { title, desc: { key: 'acct.x.pageDescOut' } };
    const key = source.hasAccounts === false ? 'acct.x.pageDescOpen' : 'acct.x.pageDesc';
    return { title, desc: { key, params: { source: sourceName(source) } } };
  }
  return { title, desc: { key: DESCRIPTIONS[section] }, ...(section === 'appearance' ? { wide: true } : {}) };
}

export type SearchRow = {
  readonly section: SettingsSection;
  readonly row: string;
  readonly label: string;
  readonly desc: string;
  readonly keywords: string | null;
};

const r = (section: SettingsSection, row: string, label: string, desc: string, keywords: string | null = null): SearchRow =>
  Object.freeze({ section, row, label, desc, keywords });

/** Every searchable row; the row id is also its anchor (data-row) on its section page. */
export const settingsSearchIndex: readonly SearchRow[] = Object.freeze([
  r('appearance', 'theme', 'set.theme.title', 'set.theme.caption', 'set.kw.theme'),
  r('appearance', 'mode', 'set.mode.label', 'set.mode.desc', 'set.kw.mode'),
  r('appearance', 'accent', 'set.accent.label', 'set.accent.desc', 'set.kw.accent'),
  r('appearance', 'density', 'set.density.label', 'set.density.desc'),
  r('appearance', 'motion', 'set.motion.label', 'set.motion.desc', 'set.kw.motion'),
  r('appearance', 'transparency', 'set.transp.label', 'set.transp.desc'),
  r('language', 'language', 'set.lang.label', 'set.lang.desc', 'set.kw.lang'),
  r('language', 'digits', 'set.digits.label', 'set.digits.desc', 'set.kw.digits'),
  r('language', 'weekStart', 'set.week.label', 'set.week.descShort', 'set.kw.week'),
  r('language', 'dateFormat', 'set.date.label', 'set.date.desc', 'set.kw.date'),
  r('notifications', 'due', 'set.notif.due', 'set.notif.dueDesk', 'set.kw.notif'),
  r('notifications', 'notifyFocus', 'set.notif.focus', 'set.notif.focusDesc'),
  r('notifications', 'notifyIdle', 'set.notif.idle', 'set.notif.idleDesc'),
  r('notifications', 'perm', 'set.notif.perm', 'set.notif.permOk'),
  r('focus', 'focusLen', 'set.focus.len', 'set.focus.lenDesc', 'set.kw.focus'),
  r('focus', 'idlePause', 'set.focus.idle', 'set.focus.idleDesc', 'set.kw.idle'),
  r('keyboard', 'singleKey', 'set.keys.single', 'set.keys.singleDesc', 'set.kw.keys'),
  r('keyboard', 'hotkey', 'set.keys.capture', 'set.keys.captureDesc', 'set.kw.hotkey'),
  r('keyboard', 'allKeys', 'set.keys.all', 'set.keys.allDesc'),
  r('desktop', 'closeToTray', 'set.desk.close', 'set.desk.trayDescShort', 'set.kw.tray'),
  r('desktop', 'autostart', 'set.desk.autostart', 'set.desk.autostartDesc', 'set.kw.startup'),
  r('ai', 'provider', 'set.ai.provider', 'set.ai.providerDesc', 'set.kw.ai'),
  r('ai', 'consent', 'set.ai.consentTitle', 'set.ai.consentDesc'),
  r('account', 'email', 'acct.x.email', 'acct.x.emailDesc', 'set.kw.email'),
  r('account', 'password', 'acct.x.password', 'acct.x.passwordHint', 'set.kw.password'),
  r('account', 'twoStep', 'acct.x.twoStep', 'acct.x.twoStepOff', 'set.kw.twoStep'),
  r('account', 'passkeys', 'acct.x.passkeys', 'acct.x.passkeysDesc', 'set.kw.passkey'),
  r('account', 'sessions', 'acct.x.sessions', 'acct.x.sessionsDesc', 'set.kw.sessions'),
  r('account', 'signOut', 'acct.x.signOutRow', 'acct.x.signOutDesc'),
  r('data', 'sources', 'src.title', 'src.intro', 'set.kw.sources'),
  r('data', 'addServer', 'src.add.title', 'src.add.rowDesc', 'set.kw.server'),
  r('data', 'syncStatus', 'src.sync.status', 'src.sync.statusDesc', 'set.kw.sync'),
  r('data', 'resync', 'src.resync.row', 'src.resync.intro'),
  r('backup', 'export', 'backup.export', 'backup.exportHint', 'set.kw.backup'),
  r('backup', 'restore', 'backup.restore', 'backup.restoreHintShort', 'set.kw.restore'),
  r('security', 'pin', 'pin.pin', 'pin.introShort', 'set.kw.pin'),
  r('security', 'lockNow', 'pin.lockNow', 'pin.lockNowHint', 'set.kw.lock'),
  r('security', 'autoLock', 'pin.autoLock', 'pin.autoLockDesc'),
  r('about', 'version', 'about.versionRow', 'about.versionDesc', 'set.kw.aboutLicences'),
  r('about', 'licences', 'about.ossLicences', 'about.licencesDesc'),
]);
