// The page's entry script as the host embeds it: what every window parses
// before it draws. Brotli at the host's own settings (best quality, default
// window), so the figure is the one the program carries.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

function sizes(webDir, file) {
  const bytes = readFileSync(join(webDir, file));
  const brotli = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }).length;
  return { raw: bytes.length, brotli };
}

/**
 * Raw and Brotli bytes of the entry script `index.html` in `webDir` loads,
 * and of all the scripts the page loads before it runs (the entry and the
 * chunks it preloads).
 */
export function entryChunk(webDir) {
  const page = readFileSync(join(webDir, 'index.html'), 'utf8');
  const src = /<script type="module"[^>]*\bsrc="\.?\/?([^"]+)"/.exec(page)?.[1];
  if (!src) throw new Error(`no entry script in ${join(webDir, 'index.html')}`);
  const preloaded = [...page.matchAll(/<link rel="modulepreload"[^>]*\bhref="\.?\/?([^"]+)"/g)].map((m) => m[1]);
  const all = [src, ...preloaded].map((file) => sizes(webDir, file));
  const sum = (key) => all.reduce((total, s) => total + s[key], 0);
  return { file: src, ...all[0], scripts: all.length, startRaw: sum('raw'), startBrotli: sum('brotli') };
}

/** The report's lines: sizes in KiB and the aim. */
export function entryChunkLine({ file, raw, brotli, scripts, startRaw, startBrotli }, aimKiB = 250) {
  const kib = (n) => (n / 1024).toLocaleString('en-US', { maximumFractionDigits: 1 });
  return [
    `${'main web chunk'.padEnd(30)} ${kib(brotli)} KiB brotli (${kib(raw)} KiB raw, ${file})   (aim: ≤ ${aimKiB} KiB brotli)`,
    `${'scripts loaded at start'.padEnd(30)} ${kib(startBrotli)} KiB brotli (${kib(startRaw)} KiB raw, ${scripts} files)`,
  ].join('\n');
}
