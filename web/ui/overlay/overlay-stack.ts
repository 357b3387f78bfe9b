// The one stack of floating layers of a document: which layers replace which,
// and which one Escape closes.

type Group = 'tooltip' | 'overlay' | 'sheet' | 'panel-overlay' | 'nav-drawer' | 'external' | 'window-menu';

type KindRow = { readonly exclusive: Group | null; readonly inside: Group | null; readonly modal: boolean };

const kindTable = {
  tooltip: { exclusive: 'tooltip', inside: null, modal: false },
  menu: { exclusive: 'overlay', inside: null, modal: false },
  cascade: { exclusive: 'overlay', inside: null, modal: false },
  popover: { exclusive: 'overlay', inside: null, modal: false },
  palette: { exclusive: 'overlay', inside: null, modal: true },
  dialog: { exclusive: 'overlay', inside: null, modal: true },
  alertdialog: { exclusive: 'overlay', inside: null, modal: true },
  'child-popover': { exclusive: null, inside: 'overlay', modal: false },
  'child-alertdialog': { exclusive: null, inside: 'overlay', modal: true },
  sheet: { exclusive: 'sheet', inside: null, modal: true },
  'sheet-stacked': { exclusive: null, inside: 'sheet', modal: true },
  'panel-overlay': { exclusive: 'panel-overlay', inside: null, modal: true },
  'nav-drawer': { exclusive: 'nav-drawer', inside: null, modal: true },
  external: { exclusive: 'external', inside: null, modal: true },
  'window-menu': { exclusive: 'window-menu', inside: null, modal: false },
} as const satisfies Record<string, KindRow>;

export type OverlayKind = keyof typeof kindTable;

export const overlayKinds = Object.keys(kindTable) as readonly OverlayKind[];

export type DismissReason =
  | 'replaced' | 'anchor-hidden' | 'escape' | 'outside' | 'tab-out'
  | 'select' | 'back' | 'scrim' | 'close-button' | 'swipe';

export type OverlayLayer = {
  readonly id: string;
  readonly kind: OverlayKind;
  readonly modal: boolean;
  /** Runs after the stack has removed the entry. */
  readonly close: (reason: DismissReason) => void;
  readonly canClose: (reason: DismissReason) => boolean;
  readonly returnFocus: () => HTMLElement | null;
};

export type OverlayStack = {
  readonly push: (layer: OverlayLayer) => () => void;
  readonly top: () => OverlayLayer | null;
  readonly hasOpenLayer: () => boolean;
  readonly closeTop: (reason: DismissReason) => boolean;
  readonly entries: () => OverlayLayer[];
  readonly subscribe: (listener: () => void) => () => void;
  readonly handleKeyDown: (event: KeyboardEvent) => boolean;
  readonly create: (doc?: Document) => OverlayStack;
};

export const isModalKind = (kind: OverlayKind): boolean => kindTable[kind].modal;

const effectiveGroup = (kind: OverlayKind): Group | null => {
  const row: KindRow = kindTable[kind];
  return row.exclusive ?? row.inside;
};

/** The candidate of "back": the innermost sheet first, then anything but a tooltip. */
function backCandidate(entries: readonly OverlayLayer[]): OverlayLayer | undefined {
  const topmost = (test: (e: OverlayLayer) => boolean) => entries.findLast(test);
  return topmost((e) => e.kind === 'sheet-stacked') ?? topmost((e) => e.kind === 'sheet')
    ?? topmost((e) => e.kind !== 'tooltip');
}

export function createOverlayStack(doc?: Document): OverlayStack {
  // Each push gets its own record, so a stale remover cannot take out a later push.
  let entries: OverlayLayer[] = [];
  const listeners = new Set<() => void>();
  let listening = false;

  const notify = () => {
    for (const listener of [...listeners]) listener();
  };
  const onKeyDown = (event: Event) => {
    handleKeyDown(event as KeyboardEvent);
  };
  const syncListener = () => {
    if (!doc) return;
    const want = entries.length > 0;
    if (want === listening) return;
    if (want) doc.addEventListener('keydown', onKeyDown);
    else doc.removeEventListener('keydown', onKeyDown);
    listening = want;
  };
  const remove = (entry: OverlayLayer) => {
    const before = entries.length;
    entries = entries.filter((e) => e !== entry);
    return entries.length !== before;
  };

  const push = (layer: OverlayLayer) => {
    const entry: OverlayLayer = { ...layer };
    entries = entries.filter((e) => e.id !== entry.id);
    const group: Group | null = (kindTable[entry.kind] as KindRow).exclusive;
    if (group) {
      const lowest = entries.findIndex((e) => (kindTable[e.kind] as KindRow).exclusive === group);
      if (lowest >= 0) {
        const doomed = entries.slice(lowest).filter((e) => effectiveGroup(e.kind) === group).reverse();
        for (const old of doomed) {
          remove(old);
          old.close('replaced');
        }
      }
      const below = entries.findIndex((e) => (kindTable[e.kind] as KindRow).inside === group);
      if (below >= 0) entries = [...entries.slice(0, below), entry, ...entries.slice(below)];
      else entries = [...entries, entry];
    } else {
      entries = [...entries, entry];
    }
    syncListener();
    notify();
    return () => {
      if (!remove(entry)) return;
      syncListener();
      notify();
    };
  };

  const closeTop = (reason: DismissReason) => {
    const candidate = reason === 'back' ? backCandidate(entries) : entries.at(-1);
    if (!candidate) return false;
    if (candidate.canClose(reason)) {
      remove(candidate);
      candidate.close(reason);
      syncListener();
      notify();
    }
    return true;
  };

  function handleKeyDown(event: KeyboardEvent): boolean {
    if (event.key !== 'Escape' || event.defaultPrevented || event.isComposing) return false;
    if (!closeTop('escape')) return false;
    // A layer that refuses still swallows the key, so nothing beneath acts on it.
    event.preventDefault();
    event.stopPropagation();
    return true;
  }

  return {
    push,
    top: () => entries.at(-1) ?? null,
    hasOpenLayer: () => entries.some((e) => e.kind !== 'tooltip'),
    closeTop,
    entries: () => [...entries],
    subscribe: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    handleKeyDown,
    create: (other = doc) => createOverlayStack(other),
  };
}

/** The stack of this window's document. */
export const overlayStack: OverlayStack = createOverlayStack(typeof document === 'undefined' ? undefined : document);
