// The close reasons picker owners hear, from the overlay's own.
import type { DismissReason } from '../overlay/overlay-stack';

export type PickerCloseReason = 'trigger' | 'select' | 'escape' | 'tab' | 'outside';

export function pickerReason(reason: DismissReason): PickerCloseReason {
  if (reason === 'select' || reason === 'escape') return reason;
  if (reason === 'tab-out') return 'tab';
  return 'outside';
}
