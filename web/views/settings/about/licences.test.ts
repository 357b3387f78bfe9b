import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { LICENCE_TABLE, licenceRows } from './licences';

const ROOT = join(import.meta.dirname, '../../../..');

const names = (rows: readonly { component: string }[]) => rows.map((r) => r.component);

describe('licenceRows', () => {
  // This build is the desktop one: the page shows the toolkit rows; the dialog adds the rest.
  it.each([
    ['the desktop about page', { web: false, all: false }, ['IBM Plex Sans · IBM Plex Sans Arabic · IBM Plex Mono', 'Rubik · Readex Pro · Markazi Text', 'Lucide icons', 'GTK 3', 'WebKitGTK', 'SQLite']],
    ['the browser about page', { web: true, all: false }, ['IBM Plex Sans · IBM Plex Sans Arabic · IBM Plex Mono', 'Rubik · Readex Pro · Markazi Text', 'Lucide icons', 'SQLite']],
    ['the browser dialog', { web: true, all: true }, [
      'IBM Plex Sans · IBM Plex Sans Arabic · IBM Plex Mono', 'Rubik · Readex Pro · Markazi Text', 'Lucide icons', 'SQLite',
      'React', 'Zod', 'zustand', '@noble/hashes', 'punycode.js', 'uqr', 'Vite',
    ]],
  ])('gives %s', (_label, flags, expected) => {
    expect(names(licenceRows(flags))).toEqual(expected);
  });

  it('gives the desktop dialog every shipped component and never the test tool', () => {
    const rows = licenceRows({ web: false, all: true });
    expect(rows).toHaveLength(24);
    expect(names(rows)).toEqual(expect.arrayContaining(['GLib', 'libsecret', 'Ayatana AppIndicator', 'keybinder', 'libpng', 'nlohmann/json', 'Brotli', 'OpenSSL', 'React', 'Zod', 'zustand', '@noble/hashes', 'Vite']));
    expect(rows.every((r) => !r.testOnly)).toBe(true);
  });

  it('shows the test tool only in the design harness', () => {
    expect(names(licenceRows({ web: false, all: true, harness: true }))).toContain('WebKitWebDriver');
    expect(names(licenceRows({ web: false, all: false, harness: true }))).not.toContain('WebKitWebDriver');
  });

  it('writes a missing licence as public domain only for SQLite', () => {
    expect(names(LICENCE_TABLE.filter((r) => r.licence === null))).toEqual(['SQLite']);
  });
});

function cmakeFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((entry) => {
    const path = join(dir, entry);
    if (statSync(path).isDirectory()) return cmakeFiles(path);
    return entry === 'CMakeLists.txt' || entry.endsWith('.cmake') ? [path] : [];
  });
}

// Tools that build or test the host and ship nothing.
const BUILD_ONLY = new Set(['PkgConfig', 'GTest', 'benchmark', 'Threads']);

function hostLinkedLibraries(): string[] {
  const found = new Set<string>();
  for (const file of [join(ROOT, 'CMakeLists.txt'), ...['host', 'plugins', 'cmake'].flatMap((d) => cmakeFiles(join(ROOT, d)))]) {
    const text = readFileSync(file, 'utf8');
    for (const m of text.matchAll(/pkg_check_modules\(\s*\w+\s+(?:REQUIRED\s+)?(?:IMPORTED_TARGET\s+)?([^)]*)\)/g)) {
      for (const module of (m[1] ?? '').split(/\s+/).filter(Boolean)) found.add(module);
    }
    for (const m of text.matchAll(/find_package\(\s*([\w.-]+)/g)) found.add(m[1] as string);
  }
  return [...found].filter((name) => !BUILD_ONLY.has(name)).sort();
}

describe('licence coverage', () => {
  it('has a row for every runtime dependency in package.json', () => {
    const pkg = JSON.parse(readFileSync(join(ROOT, 'package.json'), 'utf8')) as { dependencies: Record<string, string> };
    const covered = new Set(LICENCE_TABLE.flatMap((r) => r.packages ?? []));
    const runtime = Object.keys(pkg.dependencies);
    expect(runtime.length).toBeGreaterThan(5);
    expect(runtime.filter((name) => !covered.has(name))).toEqual([]);
  });

  it('has a row for every library the host links', () => {
    const linked = hostLinkedLibraries();
    expect(linked).toEqual(expect.arrayContaining(['webkit2gtk-4.1', 'gtk+-3.0', 'SQLite3', 'OpenSSL']));
    const covered = new Set(LICENCE_TABLE.flatMap((r) => r.links ?? []));
    expect(linked.filter((name) => !covered.has(name))).toEqual([]);
  });
});
