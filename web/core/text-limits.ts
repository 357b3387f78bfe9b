// Length limits of notes and comment bodies, and the meter beside the field.
import { K } from './k';

export const textLimits = Object.freeze({ taskNotes: K.taskNotesMaxChars, commentBody: K.commentBodyMaxChars });

export type TextMeter = 'over' | 'legacy' | 'near' | 'quiet';

/**
 * Within the limit (UTF-16 units), or no longer than the stored text, so an
 * old text over a newer limit can still be edited down.
 */
export function isTextAcceptable(text: string, stored: string | null | undefined, limit: number): boolean {
  return text.length <= limit || text.length <= (stored?.length ?? 0);
}

export function textMeter(text: string, stored: string | null | undefined, limit: number): TextMeter {
  if (!isTextAcceptable(text, stored, limit)) return 'over';
  if (text.length > limit) return 'legacy';
  if (text.length >= Math.ceil(limit * 0.9)) return 'near';
  return 'quiet';
}
