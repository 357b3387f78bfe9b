// The signed-in person as the interface shows them, before or without a
// loaded profile: the user an access token names, their initials and the
// colour slot their avatar takes.
import { listColours, type ListColour } from '../commands/families/colours';

export type TokenUser = { readonly userId: string | null; readonly username: string };
export type AccountIdentity = { readonly name: string; readonly email: string; readonly initials: string; readonly slot: ListColour | null };

const utf8 = new TextDecoder('utf-8', { fatal: true });

function payloadOf(token: string): unknown {
  const part = token.split('.')[1];
  if (part === undefined) return null;
  const base64 = part.replace(/-/g, '+').replace(/_/g, '/');
  try {
    const bytes = Uint8Array.from(atob(base64.padEnd(Math.ceil(base64.length / 4) * 4, '=')), (c) => c.charCodeAt(0));
    return JSON.parse(utf8.decode(bytes));
  } catch {
    return null;
  }
}

/**
 * The user a JSON Web Token names; null when it names nobody or is not one. The signature is not
 * checked: the result only labels the interface and never decides what a request may do.
 */
export function decodeTokenUser(accessToken: string): TokenUser | null {
  const payload = payloadOf(accessToken);
  if (typeof payload !== 'object' || payload === null || Array.isArray(payload)) return null;
  const { sub, username } = payload as Record<string, unknown>;
  const userId = typeof sub === 'string' && sub !== '' ? sub : null;
  const name = typeof username === 'string' ? username : '';
  return userId === null && name === '' ? null : { userId, username: name };
}

/** Up to two capitals: the first character of each of the first two words. */
export function initialsOf(name: string): string {
  const words = name.trim().split(/\s+/).filter((w) => w !== '').slice(0, 2);
  return words.map((w) => String.fromCodePoint(w.codePointAt(0) ?? 0)).join('').toUpperCase();
}

export function avatarSlotFor(id: string): ListColour {
  let index = 0;
  for (let i = 0; i < id.length; i += 1) index = (index + id.charCodeAt(i)) % listColours.length;
  return listColours[index] ?? 'gray';
}

export type IdentityInput = {
  readonly userId?: string | null;
  readonly tokenUser: TokenUser | null;
  readonly profileLoaded: boolean;
  readonly profile: { readonly displayName: string; readonly email: string };
};

export function accountIdentity(input: IdentityInput): AccountIdentity | null {
  const id = input.userId ?? input.tokenUser?.userId ?? null;
  let name: string;
  let email: string;
  if (input.profileLoaded) {
    email = input.profile.email;
    name = input.profile.displayName.trim() || input.profile.email || input.tokenUser?.username || '';
  } else if (input.tokenUser) {
    name = input.tokenUser.username;
    email = name.includes('@') ? name : '';
  } else {
    return null;
  }
  return { name, email, initials: initialsOf(name), slot: id === null ? null : avatarSlotFor(id) };
}
