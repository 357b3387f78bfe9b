// The length limit on stored texts, and the error a longer text is refused with.
import { DomainError } from '../../core/errors';

export class TextTooLongError extends DomainError {
  readonly field: string;
  readonly max: number;
  constructor(field: string, max: number) {
    super('too_long', `${field} is longer than ${max} characters`);
    this.name = 'TextTooLongError';
    this.field = field;
    this.max = max;
  }
}

/** Within the limit, or no longer than the stored text (old texts over a newer limit stay editable). */
export function checkTextLimit(field: string, text: string | null | undefined, stored: string | null | undefined, max: number): void {
  if (text === null || text === undefined || text.length <= max) return;
  if (text.length <= (stored?.length ?? 0)) return;
  throw new TextTooLongError(field, max);
}
