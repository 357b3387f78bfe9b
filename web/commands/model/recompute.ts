// What the window shows: the base with every pending layer and the kept
// typed text laid over it, published to the commands and the read model.
import { placedAfterMove } from '../move-paint';
import { applyOptimistic, withTypedOverlay } from '../optimistic';
import { keepShown } from '../read-model/keep-unchanged';
import type { DataSnapshot } from '../snapshot';
import type { ModelState } from './model-state';
import { keptEntries } from './typed-text';

/** Task and membership arrays that read the same as the shown ones stay the shown ones, so the views see no change. */
function keptAsShown(shown: DataSnapshot, next: DataSnapshot): DataSnapshot {
  if (shown === next) return next;
  const tasks = keepShown(shown.tasks, next.tasks);
  const memberships = keepShown(shown.memberships, next.memberships);
  return tasks === next.tasks && memberships === next.memberships ? next : { ...next, tasks, memberships };
}

export function recompute(m: ModelState, loaded?: boolean, forceReadBase = false): void {
  const { store, readBase } = m;
  let s = m.base;
  for (const layer of m.layers.values()) s = placedAfterMove(s, applyOptimistic(s, layer.patches, layer.writes, layer.now), layer.writes);
  s = withTypedOverlay(s, keptEntries(m.typed));
  const prev = store.getState();
  const overlaid = s !== m.base;
  s = keptAsShown(prev.snapshot, s);
  // With nothing laid over it, the base is what is shown, so the next paint derives from the shown arrays.
  if (!overlaid) m.base = s;
  const nextLoaded = loaded ?? prev.loaded;
  store.setState({ snapshot: s, loaded: nextLoaded, version: prev.version + 1 });
  // The read model sees what the commands see, so an edit shows in every
  // view at paint time, not after its commit and read-back.
  const rbPrev = readBase.getState();
  if (s !== rbPrev.snapshot || nextLoaded !== rbPrev.loaded || forceReadBase) {
    readBase.setState({ snapshot: s, loaded: nextLoaded, version: rbPrev.version + 1, optimistic: overlaid });
  }
}
