// The feedback settings of a window's shell: banner order and toast lengths.
import { isUndoAction } from '../commands/toast-lifetime';
import { K } from '../core/k';
import type { FeedbackModelOptions, ToastInput } from '../ui/feedback/feedback-types';

export const desktopBannerPriority: readonly string[] = [
  'safeMode', 'syncFailed', 'offline', 'firstSync', 'hotkeyConflict', 'setupSkipped', 'sampleData', 'update',
];

/**
 * A toast given the undo length that neither warns nor undoes (a retry, a
 * "show" link) lasts the plain length instead.
 */
export function desktopToastDuration(input: ToastInput): number | undefined {
  const tone = input.tone ?? 'info';
  if (input.durationMs === K.toastUndoMs && tone !== 'error' && tone !== 'warning' && !isUndoAction(input.action)) return K.toastMs;
  return undefined;
}

export const desktopFeedbackOptions: FeedbackModelOptions = {
  bannerPriority: desktopBannerPriority,
  toastDuration: desktopToastDuration,
};
