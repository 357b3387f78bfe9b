// The open-source components this build ships and their licences, as their
// Debian copyright files or package metadata state them. Each row names the
// npm packages and the host's linked libraries it stands for, so a test can
// tell when a dependency arrives without its row.

export type LicenceRow = {
  /** Shown left to right in both languages. */
  readonly component: string;
  /** Null for public domain. */
  readonly licence: string | null;
  /** Shown in the table on the about page, not only in the dialog. */
  readonly page: boolean;
  /** Shipped in the browser build as well. */
  readonly web: boolean;
  readonly testOnly: boolean;
  /** npm packages of package.json this row covers. */
  readonly packages?: readonly string[];
  /** pkg-config modules or CMake packages the host links that this row covers. */
  readonly links?: readonly string[];
};

const OFL = 'SIL Open Font License 1.1';
const LGPL = 'LGPL 2.1 or later';

export const LICENCE_TABLE: readonly LicenceRow[] = Object.freeze([
  {
    component: 'IBM Plex Sans · IBM Plex Sans Arabic · IBM Plex Mono', licence: OFL, page: true, web: true, testOnly: false,
    packages: ['@fontsource/ibm-plex-sans', '@fontsource/ibm-plex-sans-arabic', '@fontsource/ibm-plex-mono'],
  },
  {
    component: 'Rubik · Readex Pro · Markazi Text', licence: OFL, page: true, web: true, testOnly: false,
    packages: ['@fontsource/rubik', '@fontsource/readex-pro', '@fontsource/markazi-text'],
  },
  { component: 'Lucide icons', licence: 'ISC', page: true, web: true, testOnly: false, packages: ['lucide-static'] },
  { component: 'GTK 3', licence: LGPL, page: true, web: false, testOnly: false, links: ['gtk+-3.0'] },
  { component: 'WebKitGTK', licence: 'BSD 2-Clause · LGPL 2 or later', page: true, web: false, testOnly: false, links: ['webkit2gtk-4.1'] },
  { component: 'SQLite', licence: null, page: true, web: true, testOnly: false, links: ['SQLite3'] },
  { component: 'GLib', licence: LGPL, page: false, web: false, testOnly: false, links: ['glib-2.0', 'gio-2.0'] },
  { component: 'libsecret', licence: LGPL, page: false, web: false, testOnly: false, links: ['libsecret-1'] },
  { component: 'Ayatana AppIndicator', licence: 'LGPL 2.1 or LGPL 3', page: false, web: false, testOnly: false, links: ['ayatana-appindicator3-0.1'] },
  { component: 'keybinder', licence: 'MIT', page: false, web: false, testOnly: false, links: ['keybinder-3.0'] },
  { component: 'libX11', licence: 'MIT', page: false, web: false, testOnly: false, links: ['x11'] },
  { component: 'libpng', licence: 'libpng licence', page: false, web: false, testOnly: false, links: ['libpng'] },
  { component: 'nlohmann/json', licence: 'MIT', page: false, web: false, testOnly: false, links: ['nlohmann_json'] },
  { component: 'Brotli', licence: 'MIT', page: false, web: false, testOnly: false, links: ['libbrotlienc', 'libbrotlidec'] },
  { component: 'OpenSSL', licence: 'Apache 2.0', page: false, web: false, testOnly: false, links: ['OpenSSL'] },
  { component: 'libcurl', licence: 'curl licence (MIT style)', page: false, web: false, testOnly: false, links: ['libcurl'] },
  { component: 'libidn2', licence: 'LGPL 3 or later · GPL 2 or later', page: false, web: false, testOnly: false, links: ['libidn2'] },
  { component: 'React', licence: 'MIT', page: false, web: true, testOnly: false, packages: ['react', 'react-dom'] },
  { component: 'Zod', licence: 'MIT', page: false, web: true, testOnly: false, packages: ['zod'] },
  { component: 'zustand', licence: 'MIT', page: false, web: true, testOnly: false, packages: ['zustand'] },
  { component: '@noble/hashes', licence: 'MIT', page: false, web: true, testOnly: false, packages: ['@noble/hashes'] },
  { component: 'punycode.js', licence: 'MIT', page: false, web: true, testOnly: false, packages: ['punycode.js'] },
  { component: 'uqr', licence: 'MIT', page: false, web: true, testOnly: false, packages: ['uqr'] },
  { component: 'Vite', licence: 'MIT', page: false, web: true, testOnly: false, packages: ['vite'] },
  { component: 'WebKitWebDriver', licence: 'BSD 2-Clause · LGPL 2 or later', page: false, web: true, testOnly: true },
]);

export type LicenceFlags = { readonly web: boolean; readonly all: boolean; readonly harness?: boolean };

/** The rows to show: the page's or all of them, for this build; test tools only in the design harness. */
export function licenceRows(flags: LicenceFlags, table: readonly LicenceRow[] = LICENCE_TABLE): LicenceRow[] {
  return table.filter((row) => (flags.all || row.page) && (!row.testOnly || flags.harness === true) && (row.web || !flags.web));
}
