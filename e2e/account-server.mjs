// The account side of the journeys: a spawned nivora-server with seeded
// accounts, its JSON API as a second device would call it, the codes an
// authenticator app would show, and reading a QR code off the screen.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createHmac } from 'node:crypto';
import { once } from 'node:events';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { hostsOn, killTree, pngPixels } from './harness.mjs';

export const serverBinary = join(import.meta.dirname, '..', 'build/host/server/nivora-server');

/**
 * Starts nivora-server on a free loopback port with accounts on (or `auth`);
 * `seeds` are [email, password, totpSecret:codes?] rows. Resolves {url, stop}.
 */
export async function startAccountServer(dir, seeds, auth = 'accounts') {
  mkdirSync(dir, { recursive: true });
  const args = seeds.flatMap((seed) => ['--seed-account', seed.join(':')]);
  const child = spawn(serverBinary, ['--data', dir, '--listen', '127.0.0.1:0', '--auth', auth, ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [url] = await once(createInterface(child.stdout), 'line');
  return { url, stop: () => child.kill('SIGTERM') };
}

/** Ends a journey against a server: the session, any host it restarted, the server, the sandbox and the display. */
export async function endServerJourney({ session, sandbox, server, display }) {
  await session?.stop();
  for (const { pid } of sandbox ? hostsOn(sandbox.data) : []) await killTree(pid);
  server?.stop();
  sandbox?.remove();
  await display?.stop();
}

/** Types `text` into the field `css` after clearing it, as WebDriver sends keys. */
export async function typeInto(session, css, text) {
  const found = await session.call('POST', `/session/${session.id}/element`, { using: 'css selector', value: css });
  const element = Object.values(found)[0];
  await session.call('POST', `/session/${session.id}/element/${element}/clear`, {});
  await session.call('POST', `/session/${session.id}/element/${element}/value`, { text });
}

/** One JSON request to the server: {status, body}. */
export async function callServer(url, method, path, { token, body } = {}) {
  const headers = { accept: 'application/json' };
  if (body !== undefined) headers['content-type'] = 'application/json';
  if (token) headers.authorization = `Bearer ${token}`;
  const res = await fetch(url + path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await res.text();
  let parsed = null;
  try {
    parsed = JSON.parse(text);
  } catch {
    // Not JSON: the body stays null.
  }
  return { status: res.status, body: parsed };
}

/** Signs in by password as another device would (a session of its own); resolves the token answer. */
export async function signInElsewhere(url, [email, password], client = { app: 'web', clientName: 'Firefox' }) {
  const answer = await callServer(url, 'POST', '/api/auth/login', { body: { identifier: email, password, client } });
  if (answer.status !== 200 || typeof answer.body?.access_token !== 'string') {
    throw new Error(`sign-in as ${email} answered ${answer.status} ${JSON.stringify(answer.body)}`);
  }
  return answer.body;
}

/**
 * The fake browser: opens the authorize page, signs in on its form and follows
 * the hand-back to the app's loopback listener; resolves the page it lands on.
 */
export async function browseSignIn(link, [email, password]) {
  const page = await fetch(link);
  assert.equal(page.status, 200);
  assert.match(await page.text(), /<form/);
  const form = new URLSearchParams(new URL(link).searchParams);
  form.set('email', email);
  form.set('password', password);
  form.set('action', 'sign-in');
  const posted = await fetch(new URL('/authorize', link), { method: 'POST', body: form, redirect: 'manual' });
  assert.equal(posted.status, 303);
  const callback = posted.headers.get('location');
  assert.match(callback, /^http:\/\/127\.0\.0\.1:\d+\/callback\?code=/);
  const handedBack = await fetch(callback, { redirect: 'manual' });
  const handBack = handedBack.headers.get('location');
  assert.equal((await fetch(handBack)).status, 200, handBack);
  return handBack;
}

function base32Bytes(secret) {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
  let bits = '';
  for (const c of secret.toUpperCase().replace(/=+$/, '')) {
    const at = alphabet.indexOf(c);
    if (at < 0) throw new Error(`not base32: ${c}`);
    bits += at.toString(2).padStart(5, '0');
  }
  return Buffer.from((bits.match(/.{8}/g) ?? []).map((b) => parseInt(b, 2)));
}

/** The 6-digit code an authenticator shows for a base32 key: HMAC-SHA1 over the 30-second step. */
export function totp(secret, now = Date.now()) {
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(Math.floor(now / 30000)));
  const mac = createHmac('sha1', base32Bytes(secret)).update(counter).digest();
  const at = mac[mac.length - 1] & 0xf;
  return String((mac.readUInt32BE(at) & 0x7fffffff) % 1e6).padStart(6, '0');
}

/**
 * The text of the QR code inside `rect` ({x, y, width, height}, in the
 * screenshot's pixels) of a PNG screenshot, read by zbarimg; null when none is found.
 * The crop goes to zbarimg as a grey PGM, with a quiet margin of white around it.
 */
export function decodeQr(png, rect, workDir) {
  const pixels = pngPixels(png);
  const margin = 16;
  const x0 = Math.max(0, Math.floor(rect.x));
  const y0 = Math.max(0, Math.floor(rect.y));
  const w = Math.min(pixels.width - x0, Math.ceil(rect.width));
  const h = Math.min(pixels.height - y0, Math.ceil(rect.height));
  const width = w + 2 * margin;
  const height = h + 2 * margin;
  const grey = Buffer.alloc(width * height, 255);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const [r, g, b] = pixels.at(x0 + x, y0 + y);
      grey[(y + margin) * width + x + margin] = Math.round(0.299 * r + 0.587 * g + 0.114 * b);
    }
  }
  const file = join(workDir, `qr-${process.pid}-${Date.now()}.pgm`);
  writeFileSync(file, Buffer.concat([Buffer.from(`P5\n${width} ${height}\n255\n`), grey]));
  try {
    return execFileSync('zbarimg', ['--quiet', '--raw', '-Sdisable', '-Sqrcode.enable', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).replace(/\n$/, '');
  } catch {
    return null; // zbarimg exits 4 when it finds no code
  } finally {
    rmSync(file, { force: true });
  }
}

/**
 * The text of the QR code drawn in the element `css` of the session's current
 * window, read from a screenshot of the window (null when none is found).
 */
export async function readQrOnScreen(session, css, workDir) {
  const box = await session.exec(`const r = document.querySelector(arguments[0])?.getBoundingClientRect();
    return r ? { x: r.x, y: r.y, width: r.width, height: r.height, scale: devicePixelRatio } : null;`, [css]);
  if (!box) throw new Error(`no element ${css}`);
  const png = Buffer.from(await session.call('GET', `/session/${session.id}/screenshot`), 'base64');
  const { scale } = box;
  return decodeQr(png, { x: box.x * scale, y: box.y * scale, width: box.width * scale, height: box.height * scale }, workDir);
}
