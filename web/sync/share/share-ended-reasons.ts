// Why a shared list or project left this device, per app: the owner stopped
// sharing, or the user lost access. Views read it to explain a missing item.
import type { ShareEndedReason } from '../../sharing/share-service';

const reasons = new WeakMap<object, Map<string, ShareEndedReason>>();

export function shareEndedReasonsOf(app: object): Map<string, ShareEndedReason> {
  let map = reasons.get(app);
  if (!map) reasons.set(app, (map = new Map()));
  return map;
}
