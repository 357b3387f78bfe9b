// What the screen benchmarks share: their two small programs (built on first
// use), a watch of a screen rectangle after a real key or a program start,
// where an element sits on the screen, and the figures they print.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { largestWindow, pageOffset } from '../../e2e/pointer.mjs';
import { treeKiB } from '../process-tree.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const out = join(root, 'build/bench');
export const SCREEN = { width: 1600, height: 1000 };

const stale = (target, source) => !existsSync(target) || statSync(target).mtimeMs < statSync(source).mtimeMs;

/** Builds the screen watcher and the bare WebKitGTK window when their sources changed; answers their paths. */
export function helpers() {
  mkdirSync(out, { recursive: true });
  const watch = join(out, 'screen-watch');
  const watchSource = join(root, 'bench/felt/screen-watch.c');
  if (stale(watch, watchSource)) execFileSync('cc', ['-O2', '-o', watch, watchSource, '-lX11', '-lXext', '-lXtst']);
  const bare = join(out, 'bare-webkit');
  const bareSource = join(root, 'bench/startup/bare_webkit.cpp');
  if (stale(bare, bareSource)) {
    const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1', 'gtk+-3.0'], { encoding: 'utf8' }).trim().split(/\s+/);
    execFileSync('c++', ['-std=c++20', '-O2', '-o', bare, bareSource, ...flags]);
  }
  return { watch, bare };
}

/**
 * Watches `rect` of the screen of `display` until it stops changing, after
 * `key` (xdotool-like "alt+Down", sent through XTest) or after starting
 * `exec` (argv, with `env`), once the rectangle has been still for half a
 * second (waiting at most `settle` ms); `save` names a PPM file for the last
 * look, and `until` one such file to watch for instead of stillness; `ink`
 * holds off stillness until the look is more than a blank window, `cover`
 * until that share of the rectangle changed (a window came over it). Resolves {first, final, frames, pid}: ms from the
 * key or start to the first changed pixels and to the rectangle's last look.
 */
export function watchScreen(tool, display, rect, { key, exec, env = process.env, step = 1, minPixels = 1, quiet = 600, timeout = 30000, settle = 0, save = null, until = null, ink = 0, cover = 0 }) {
  const args = [rect.x, rect.y, rect.width, rect.height, '--step', step, '--min-pixels', minPixels, '--quiet', quiet, '--timeout', timeout, '--settle', settle].map(String);
  if (save) args.push('--save', save);
  if (until) args.push('--until', until);
  if (ink) args.push('--ink', ink);
  if (cover) args.push('--cover', cover);
  args.push(...(key ? ['--key', key] : ['--exec', ...exec]));
  const child = spawn(tool, args, { env: { ...env, DISPLAY: display }, stdio: ['ignore', 'pipe', 'inherit'] });
  let text = '';
  let onPid;
  const pid = new Promise((ok) => (onPid = ok));
  child.stdout.on('data', (chunk) => {
    text += chunk;
    const started = /\{"pid":(\d+)\}/.exec(text);
    if (started) onPid(Number(started[1]));
  });
  const done = new Promise((ok, fail) => {
    child.once('exit', (code) => {
      const last = text.trim().split('\n').at(-1) ?? '';
      if (code !== 0 || !last.startsWith('{"first"')) return fail(new Error(`screen-watch ended ${code}: ${text}`));
      ok(JSON.parse(last));
    });
  });
  return { pid, done };
}

/** Saves `rect` of the screen as a PPM picture at `path` (for `watchScreen`'s `until`), nothing timed. */
export function grabScreen(tool, display, rect, path, step = 2) {
  execFileSync(tool, [rect.x, rect.y, rect.width, rect.height, '--step', step, '--save', path, '--grab'].map(String), { env: { ...process.env, DISPLAY: display } });
}

/** The screen rectangle of the element matching `css` in the window of session `s`, clipped to the screen. */
export async function elementRect(s, display, css, { windowName = 'Nivora' } = {}) {
  const win = largestWindow(display, ['--name', windowName]);
  const [ox, oy] = await pageOffset(s, display, win);
  const r = await s.exec('const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height };', [css]);
  const x = Math.max(0, Math.round(ox + r.x));
  const y = Math.max(0, Math.round(oy + r.y));
  return { x, y, width: Math.min(SCREEN.width - x, Math.floor(r.w)), height: Math.min(SCREEN.height - y, Math.floor(r.h)) };
}

/** The proportional memory of `pid`'s whole process tree, in MiB, and how many processes it has. */
export function treePss(pid) {
  const { kib, processes } = treeKiB(pid, 'Pss', 'smaps_rollup');
  return { mib: kib / 1024, processes };
}

const sorted = (xs) => [...xs].sort((a, b) => a - b);
export const median = (xs) => sorted(xs)[Math.floor((xs.length - 1) / 2)];
export const min = (xs) => Math.min(...xs);

/**
 * One line of figures: min and median of B and of A, and their ratios
 * (min to min, median to median); `unit` after each figure.
 */
export function ratioLine(name, a, b, unit = 'ms', aim = '') {
  const f = (v) => (v >= 100 ? v.toFixed(0) : v.toFixed(1));
  const line = `${name.padEnd(30)} B ${f(min(b))} / ${f(median(b))} ${unit}   A ${f(min(a))} / ${f(median(a))} ${unit}   ratio ${(min(b) / min(a)).toFixed(2)} / ${(median(b) / median(a)).toFixed(2)}`;
  return aim ? `${line}   (aim: median ${aim})` : line;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};

/** Rewrites the watcher's PPM picture at `path` as a PNG beside it (for an image viewer); answers the PNG's path. */
export function ppmToPng(path) {
  const ppm = readFileSync(path);
  const head = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.toString('latin1', 0, 40));
  const [w, h, offset] = [Number(head[1]), Number(head[2]), head[0].length];
  const rows = [];
  for (let y = 0; y < h; y++) rows.push(Buffer.from([0]), ppm.subarray(offset + y * w * 3, offset + (y + 1) * w * 3));
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])));
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w);
  header.writeUInt32BE(h, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const png = Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header), chunk('IDAT', deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
  const out = path.replace(/\.ppm$/, '.png');
  writeFileSync(out, png);
  return out;
}
