// Windowed task rows: long lists render only the rows near the scroller's
// visible part, while the rows a person is working with stay rendered.
import { useLayoutEffect, useMemo, useRef, type RefObject } from 'react';
import { useVirtualRows, type VirtualWindow } from '../../ui/virtual/use-virtual-rows';
import { rowElementId } from './TaskRow';

export type TaskRowWindowOptions = {
  /** Off keeps every row rendered, as short or embedded lists want. */
  readonly enabled: boolean;
  /** Rows always rendered: the focused one, one being renamed, one with its menu open, the panel's, the dragged one. */
  readonly keep: readonly (string | null | undefined)[];
  /** The list is one part of a longer scrolling page. */
  readonly section?: boolean;
  /** The element that holds a whole row, when the task row sits inside one; the row itself by default. */
  readonly rowElementOf?: (id: string) => HTMLElement | null;
};

export type TaskRowWindow = VirtualWindow & {
  /** Goes on the element the rows start in. */
  readonly originRef: RefObject<HTMLDivElement | null>;
};

const taskKind = () => 'task';
// A window move costs a commit, a style pass and a layout of the tree whatever
// the rows it adds: moving it once every 50 rows, not at every row a scroll
// passes, leaves most scroll frames with nothing to render.
const BLOCK_ROWS = 50;
const OFF = Number.POSITIVE_INFINITY;

function scrollerOf(element: HTMLElement | null): HTMLElement | null {
  for (let at = element?.parentElement ?? null; at; at = at.parentElement) {
    const { overflowY } = getComputedStyle(at);
    if (overflowY === 'auto' || overflowY === 'scroll') return at;
  }
  return element?.parentElement ?? null;
}

export function useTaskRowWindow(ids: readonly string[], options: TaskRowWindowOptions): TaskRowWindow {
  const originRef = useRef<HTMLDivElement | null>(null);
  const scrollRef = useRef<HTMLElement | null>(null);
  const foundFor = useRef<HTMLElement | null>(null);
  // Runs before the window's own effects, which read the scroller. Styles are
  // asked again only for a new origin or a scroller it has left, not per render.
  const { enabled } = options;
  useLayoutEffect(() => {
    if (!enabled) {
      foundFor.current = null;
      return;
    }
    const origin = originRef.current;
    const kept = scrollRef.current;
    if (origin !== null && origin === foundFor.current && kept !== null && kept.isConnected && kept.contains(origin)) return;
    scrollRef.current = scrollerOf(origin);
    foundFor.current = origin;
  });
  const indexOf = useMemo(() => new Map(ids.map((id, i) => [id, i])), [ids]);
  const keepKey = options.keep.join('\n');
  const pinned = useMemo(() => {
    const out = [0];
    for (const id of options.keep) {
      const index = id == null ? undefined : indexOf.get(id);
      if (index !== undefined) out.push(index);
    }
    return out;
    // keepKey stands for the kept ids.
  }, [indexOf, keepKey]);
  const win = useVirtualRows(ids.length, {
    kindOf: taskKind, block: BLOCK_ROWS, scrollRef, originRef, pinned, section: options.section, ...(enabled ? {} : { threshold: OFF }),
  });
  // Every row shares one height; the first rendered row teaches it.
  useLayoutEffect(() => {
    if (!win.windowed) return;
    const first = win.segments[0]?.from;
    const id = first === undefined ? undefined : ids[first];
    if (id !== undefined) win.measure(first, options.rowElementOf?.(id) ?? document.getElementById(rowElementId(id)));
  });
  return { ...win, originRef };
}
