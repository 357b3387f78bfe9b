// What a window remembers per history entry of its router: the one-shot
// target a navigation leaves for the view it opens, and each entry's scroll.
import type { Route } from '../../app/routing/route';

export type NavTarget =
  | { readonly view: 'upcoming'; readonly bucket: string }
  | { readonly view: 'board'; readonly column: string }
  | { readonly view: 'calendar'; readonly date: string };

export type ScrollPlace = { readonly top: number; readonly left: number };

/** The part of the router this memory reads: navigation and the serial of each history entry. */
export type NavRouter = {
  readonly navigate: (route: Route) => void;
  readonly subscribe: (listener: () => void) => () => void;
  readonly history: { readonly currentSerial: () => number; readonly slots: () => readonly { readonly serial: number }[] };
};

type Pending = { readonly serial: number; readonly target: NavTarget };
type Memory = { pending: Pending | null; readonly scroll: Map<number, ScrollPlace> };

const memories = new WeakMap<NavRouter, Memory>();

function memoryOf(router: NavRouter): Memory {
  let memory = memories.get(router);
  if (memory === undefined) memories.set(router, (memory = { pending: null, scroll: new Map() }));
  return memory;
}

/** Navigates and leaves `target` for the view that the new history entry shows. */
export function navigateWithTarget(router: NavRouter, route: Route, target: NavTarget): void {
  router.navigate(route);
  const memory = memoryOf(router);
  const pending: Pending = { serial: router.history.currentSerial(), target };
  memory.pending = pending;
  // One-shot: once the window shows another entry, the target is void, even on the way back.
  const stop = router.subscribe(() => {
    if (router.history.currentSerial() === pending.serial) return;
    if (memory.pending === pending) memory.pending = null;
    stop();
  });
}

/** The pending target when it is for `view` on the current entry; taken once. */
export function takeNavTarget<V extends NavTarget['view']>(router: NavRouter, view: V): Extract<NavTarget, { view: V }> | null {
  const memory = memoryOf(router);
  const pending = memory.pending;
  if (pending === null || pending.target.view !== view || pending.serial !== router.history.currentSerial()) return null;
  memory.pending = null;
  return pending.target as Extract<NavTarget, { view: V }>;
}

export function rememberScroll(router: NavRouter, serial: number, place: ScrollPlace): void {
  const scroll = memoryOf(router).scroll;
  scroll.set(serial, place);
  // Entries that fell out of the bounded history are never shown again.
  const slots = router.history.slots();
  if (scroll.size > slots.length) {
    const live = new Set(slots.map((s) => s.serial));
    for (const key of [...scroll.keys()]) if (!live.has(key)) scroll.delete(key);
  }
}

export function scrollPlaceOf(router: NavRouter, serial: number): ScrollPlace | undefined {
  return memoryOf(router).scroll.get(serial);
}
