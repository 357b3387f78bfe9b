// Invite codes as people type, paste and see them, and when a new one expires.

export const inviteCodeLen = 8;
export const inviteCodeAlphabet = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
export const inviteCodeDefaultExpiryDays = 7;
export const inviteCodeUseOptions = Object.freeze([null, 1, 5, 10] as const);
export const inviteCodeExpiryOptions = Object.freeze([0, 1, 7, 30, 'never'] as const);
export type InviteExpiryChoice = (typeof inviteCodeExpiryOptions)[number];

// The older form of codes: ten lower-case hexadecimal digits, kept as typed.
const legacyCode = /^[0-9a-f]{10}$/;

/** The code in its stored form, or null when the text cannot be one. */
export function normaliseInviteCode(text: string): string | null {
  const compact = text.trim().replace(/[\s-]+/g, '');
  if (legacyCode.test(compact)) return compact;
  const code = compact.toUpperCase().replace(/[IL]/g, '1').replace(/O/g, '0');
  if (code.length !== inviteCodeLen) return null;
  return [...code].every((c) => inviteCodeAlphabet.includes(c)) ? code : null;
}

/** "XXXX-XXXX" for a code of eight characters; any other text as it is. */
export function formatInviteCode(code: string): string {
  return code.length === inviteCodeLen ? `${code.slice(0, 4)}-${code.slice(4)}` : code;
}

/**
 * When a code made `now` expires: the end (23:59:59.999, local time) of the local day `days`
 * ahead, as UTC ISO text; null for "never". Counting calendar days keeps a daylight-saving
 * change from moving the end off midnight.
 */
export function inviteExpiresAt(now: Date, days: InviteExpiryChoice): string | null {
  if (days === 'never') return null;
  const end = new Date(now.getFullYear(), now.getMonth(), now.getDate() + days, 23, 59, 59, 999);
  return end.toISOString();
}
