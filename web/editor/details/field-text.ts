// Typed effort and estimate texts: what each commits, or a refusal.

/** A whole number of 0 or more in either script's digits; null for anything else ("2.5", "-1", "1e3"). */
export function parseEffort(text: string, parseNumber: (text: string) => number | undefined): number | null {
  const n = parseNumber(text.trim());
  return n !== undefined && Number.isInteger(n) && n >= 0 ? n : null;
}

export type EstimateCommit = { readonly ok: true; readonly seconds: number | null } | { readonly ok: false };

/** An empty text clears the estimate; otherwise the duration parser decides (null: unreadable or past 999 hours). */
export function parseEstimate(text: string, parseDuration: (text: string) => number | null): EstimateCommit {
  const trimmed = text.trim();
  if (trimmed === '') return { ok: true, seconds: null };
  const seconds = parseDuration(trimmed);
  return seconds === null ? { ok: false } : { ok: true, seconds };
}

/** The effort field grows 9 px for every character past four. */
export const effortWidth = (text: string): number => 140 + 9 * Math.max(0, text.length - 4);
