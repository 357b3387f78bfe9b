// What this build and machine are, for the about page, crash cards and reports.

export type BuildInfo = { readonly version: string; readonly date: string | null };
export type SourceKind = 'device' | 'online' | 'server';

export function resolveBuildInfo(provided: unknown): BuildInfo {
  const p = typeof provided === 'object' && provided !== null ? (provided as Record<string, unknown>) : {};
  if (typeof p.version !== 'string' || p.version.trim() === '') return { version: '2.0.0', date: null };
  return { version: p.version.trim(), date: typeof p.date === 'string' && p.date !== '' ? p.date : null };
}

export const buildInfo: BuildInfo = Object.freeze(
  resolveBuildInfo(typeof __NIVORA_PRODUCT_BUILD__ === 'undefined' ? undefined : __NIVORA_PRODUCT_BUILD__),
);

export const buildText = (info: BuildInfo): string => (info.date ? `${info.version} (${info.date})` : info.version);
export const channelOf = (version: string): 'stable' | 'prerelease' => (version.includes('-') ? 'prerelease' : 'stable');

/** The OS name a user agent reveals: "macOS", "Linux", else Windows. */
export function osFromUserAgent(userAgent: string): string {
  if (/Mac OS X|Macintosh/.test(userAgent)) return 'macOS';
  if (/Linux/.test(userAgent)) return 'Linux';
  return 'Windows 10/11';
}

export function platformInfo(userAgent: string, osVersion?: string | null, device?: string | null) {
  const os = osFromUserAgent(userAgent);
  return {
    name: 'Nivora Desktop',
    version: buildInfo.version,
    os: osVersion ? `${os} ${osVersion}` : os,
    device: device?.trim() || null,
  };
}

export type AboutFacts = {
  readonly build: BuildInfo;
  readonly desktopSystem?: 'mac' | 'linux';
  readonly os?: string | null;
  readonly sourceKind: SourceKind;
  readonly serverVersion?: string | null;
};

/** The text block of the about page and of its copy-version action. */
export function aboutLines(t: (key: string, params?: Record<string, string>) => string, facts: AboutFacts): string {
  const channel =
    facts.desktopSystem === 'mac' ? 'about.channel.desktopMac'
    : facts.desktopSystem === 'linux' ? 'about.channel.desktopLinux'
    : 'about.channel.desktop';
  const source = { device: 'source.device', online: 'source.online', server: 'admin.ov.server' }[facts.sourceKind];
  return [
    t('about.version', { v: buildText(facts.build) }),
    t(channel),
    ...(facts.os ? [facts.os] : []),
    `${t('source.label')}: ${t(source)}`,
    ...(facts.sourceKind === 'server' && facts.serverVersion ? [`${t('admin.ov.version')} ${facts.serverVersion}`] : []),
  ].join('\n');
}
