// What a length-limited text field shows beside it: quiet, a count near the
// limit, or the count with a message when over it or already past it.
import { textMeter, type TextMeter } from '../../core/text-limits';

export type LimitView = {
  readonly state: TextMeter;
  readonly savable: boolean;
  readonly countId: string;
  readonly msgId: string;
  readonly describedBy: string | undefined;
};

/** Lengths are UTF-16 code units, as the store counts them. */
export function limitView(id: string, text: string, stored: string | null | undefined, max: number): LimitView {
  const state = textMeter(text, stored, max);
  const countId = `${id}-count`;
  const msgId = `${id}-msg`;
  const describedBy = state === 'quiet' ? undefined : state === 'near' ? countId : `${countId} ${msgId}`;
  return { state, savable: state !== 'over', countId, msgId, describedBy };
}
