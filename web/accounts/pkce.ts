// The pieces of a PKCE browser sign-in: verifier, S256 challenge, random
// tokens, the issuer rule and the authorize URL.
import { K } from '../core/k';
import { onlineServiceUrl } from './online-service';

export const CLIENT_ID = 'nivora-desktop';
export const SCOPE = 'openid profile email nivora.sync offline_access';
const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~';
// The largest multiple of the alphabet's size up to 256: bytes above it would bias the draw.
const UNBIASED = Math.floor(256 / ALPHABET.length) * ALPHABET.length;

export type RandomBytes = (count: number) => Uint8Array;
export type Sha256 = (bytes: Uint8Array) => Promise<Uint8Array>;

export const webRandom: RandomBytes = (count) => globalThis.crypto.getRandomValues(new Uint8Array(count));
export const webSha256: Sha256 = async (bytes) =>
  new Uint8Array(await globalThis.crypto.subtle.digest('SHA-256', bytes as Uint8Array<ArrayBuffer>));

export function base64Url(bytes: Uint8Array): string {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function createPkceVerifier(random: RandomBytes): string {
  let verifier = '';
  while (verifier.length < K.pkceVerifierLen) {
    for (const byte of random(K.pkceVerifierLen)) {
      if (byte >= UNBIASED) continue;
      verifier += ALPHABET[byte % ALPHABET.length];
      if (verifier.length === K.pkceVerifierLen) break;
    }
  }
  return verifier;
}

export const pkceChallengeOf = async (verifier: string, sha256: Sha256): Promise<string> =>
  base64Url(await sha256(new TextEncoder().encode(verifier)));

export const randomToken = (random: RandomBytes): string => base64Url(random(K.oauthStateBytes));

export function normaliseIssuer(value: unknown): string | null {
  if (typeof value !== 'string' || value.trim() === '') return null;
  let url: URL;
  try {
    url = new URL(value.trim());
  } catch {
    return null;
  }
  if ((url.protocol !== 'https:' && url.protocol !== 'http:') || url.host === '') return null;
  return value.trim().replace(/\/+$/, '');
}

export function issuerOf(kind: string, origin: unknown): string | null {
  const own = normaliseIssuer(origin);
  if (own !== null) return own;
  return kind === 'online' ? normaliseIssuer(onlineServiceUrl() ?? '') : null;
}

export function authorizeUrlOf(p: {
  readonly issuer: string; readonly challenge: string; readonly state: string; readonly lang: string; readonly theme: string;
}): string {
  const query = new URLSearchParams([
    ['response_type', 'code'],
    ['client_id', CLIENT_ID],
    ['scope', SCOPE],
    ['state', p.state],
    ['code_challenge', p.challenge],
    ['code_challenge_method', 'S256'],
    ['ui_locales', p.lang],
    ['theme', p.theme],
  ]);
  return `${p.issuer.replace(/\/+$/, '')}/authorize?${query.toString()}`;
}
