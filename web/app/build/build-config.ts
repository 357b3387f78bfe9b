// Settings of the build (service addresses, web pages, one switch): fixed
// when the bundle is made, frozen for every window, never changed at run time.

export const buildConfigKeys = [
  'AI_THIS_DEVICE_VIA_ONLINE',
  'SUPPORT_EMAIL',
  'UPDATE_MANIFEST_URL',
  'ONLINE_WEB_APP_ORIGIN',
  'ONLINE_SERVICE_URL',
  'WHATS_NEW_URL',
  'USER_GUIDE_URL',
  'REPORT_PROBLEM_URL',
  'PRIVACY_URL',
  'TERMS_URL',
  'STATUS_URL',
  'WEBSITE_URL',
  'COMPANY_URL',
] as const;

export type BuildConfigKey = (typeof buildConfigKeys)[number];
/** Every value is a string or null; switches are "true" and "false". */
export type BuildConfig = Readonly<Record<BuildConfigKey, string | null>>;

const ONLINE = 'https://app.nivora.example';

/** What a bundle built without a configuration file uses. */
export const defaultBuildConfig: BuildConfig = Object.freeze({
  AI_THIS_DEVICE_VIA_ONLINE: 'true',
  SUPPORT_EMAIL: null,
  UPDATE_MANIFEST_URL: null,
  ONLINE_WEB_APP_ORIGIN: ONLINE,
  ONLINE_SERVICE_URL: ONLINE,
  WHATS_NEW_URL: null,
  USER_GUIDE_URL: null,
  REPORT_PROBLEM_URL: null,
  PRIVACY_URL: null,
  TERMS_URL: null,
  STATUS_URL: null,
  WEBSITE_URL: null,
  COMPANY_URL: null,
});

/**
 * The configuration a build provided, frozen, or the defaults without one.
 * Keys the file does not name read as null; values that are not strings too.
 */
export function resolveBuildConfig(provided: unknown): BuildConfig {
  if (typeof provided !== 'object' || provided === null || Array.isArray(provided)) return defaultBuildConfig;
  const given = provided as Record<string, unknown>;
  return Object.freeze(
    Object.fromEntries(buildConfigKeys.map((k) => [k, typeof given[k] === 'string' ? given[k] : null])),
  ) as BuildConfig;
}

export const buildConfig: BuildConfig = resolveBuildConfig(
  typeof __NIVORA_BUILD_CONFIG__ === 'undefined' ? undefined : __NIVORA_BUILD_CONFIG__,
);

/** The value when it is an http or https URL, else null; features without one are off. */
export function httpUrlOf(value: string | null | undefined): string | null {
  if (typeof value !== 'string') return null;
  try {
    const url = new URL(value.trim());
    return url.protocol === 'https:' || url.protocol === 'http:' ? url.href : null;
  } catch {
    return null;
  }
}
