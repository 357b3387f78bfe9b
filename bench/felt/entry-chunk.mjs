// The page's entry script as the host embeds it: what every window parses
// before it draws. Brotli at the host's own settings (best quality, default
// window), so the figure is the one the program carries.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

/** Raw and Brotli bytes of the entry script `index.html` in `webDir` loads. */
export function entryChunk(webDir) {
  const page = readFileSync(join(webDir, 'index.html'), 'utf8');
  const src = /<script type="module"[^>]*\bsrc="\.?\/?([^"]+)"/.exec(page)?.[1];
  if (!src) throw new Error(`no entry script in ${join(webDir, 'index.html')}`);
  const bytes = readFileSync(join(webDir, src));
  const brotli = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }).length;
  return { file: src, raw: bytes.length, brotli };
}

/** One report line: sizes in KiB and the aim. */
export function entryChunkLine({ file, raw, brotli }, aimKiB = 250) {
  const kib = (n) => (n / 1024).toLocaleString('en-US', { maximumFractionDigits: 0 });
  return `${'main web chunk'.padEnd(30)} ${kib(brotli)} KiB brotli (${kib(raw)} KiB raw, ${file})   (aim: ≤ ${aimKiB} KiB brotli)`;
}
