// Invite codes inside join links and pasted addresses.
import { normaliseInviteCode } from './invite-codes';

const joinPattern = /^(?:nivora:\/\/join\/|\/join\/|join\/)([^/?#]+)(?:\/?(?:[?#].*)?)?$/i;
// A pasted address may be a join link or a web page's; a link of another program is not ours to read.
const schemePattern = /^([a-z][a-z0-9+.-]*):/i;
const readableSchemes = new Set(['nivora', 'http', 'https']);
const tailPattern = /(?:^|\/)(?:join|i)\/([^/?#]+)\/?(?:[?#].*)?$/i;

function decoded(text: string): string | null {
  try {
    return decodeURIComponent(text);
  } catch {
    return null; // a bad escape names no code
  }
}

function codeIn(match: RegExpMatchArray | null): string | null {
  const raw = match?.[1];
  if (raw === undefined) return null;
  const text = decoded(raw);
  return text === null ? null : normaliseInviteCode(text);
}

/** The code of "nivora://join/{code}", "/join/{code}" or "join/{code}", or null. */
export function parseJoinText(text: string): string | null {
  return codeIn(text.trim().match(joinPattern));
}

/** The code in what a person pastes: a join link, an address ending in join/{code} or i/{code}, or the code itself. */
export function parseJoinLink(text: string): string | null {
  const trimmed = text.trim();
  if (joinPattern.test(trimmed)) return parseJoinText(trimmed);
  const scheme = trimmed.match(schemePattern)?.[1]?.toLowerCase();
  if (scheme !== undefined && !readableSchemes.has(scheme)) return null;
  const tail = trimmed.match(tailPattern);
  if (tail) return codeIn(tail);
  return normaliseInviteCode(trimmed);
}
