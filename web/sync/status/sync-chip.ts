// The app bar's sync chip: what it shows of the window's sync state, and the
// hold that keeps a short sync from flashing "syncing" at all.
import { K } from '../../core/k';

export type ChipState = 'local' | 'synced' | 'syncing' | 'pending' | 'offline' | 'error' | 'signin';
export type ChipSourceKind = 'device' | 'online' | 'server';

export type SyncChipFacts = {
  readonly sourceKind: ChipSourceKind;
  /** The UI store's sync state (first-sync may come as "first-sync" or as firstSync). */
  readonly sync: string;
  readonly firstSync?: boolean;
  readonly pending: number;
  readonly width: number;
  readonly overlay: { readonly type?: unknown } | null;
};

export type SyncChipModel = {
  readonly vm: { readonly state: ChipState; readonly pending: number; readonly sourceKind: ChipSourceKind; readonly sourceName: string };
  readonly iconOnly: boolean;
  readonly open: boolean;
  readonly onOpen: () => void;
};

const chipStates: ReadonlySet<string> = new Set(['synced', 'syncing', 'pending', 'offline', 'error', 'signin']);

export function chipStateOf(sourceKind: ChipSourceKind, sync: string, firstSync = false): ChipState {
  if (sourceKind === 'device' || sync === 'local') return 'local';
  if (firstSync || sync === 'first-sync') return 'syncing';
  if (!chipStates.has(sync)) throw new Error(`unknown sync state ${sync}`);
  return sync as ChipState;
}

export const syncOverlay = Object.freeze({ type: 'sync' });

export function syncChipModel(facts: SyncChipFacts, serverLabel: string, open: (overlay: typeof syncOverlay) => void): SyncChipModel {
  return {
    vm: { state: chipStateOf(facts.sourceKind, facts.sync, facts.firstSync), pending: facts.pending, sourceKind: facts.sourceKind, sourceName: serverLabel },
    iconOnly: facts.width < K.breakpoints.desktop,
    open: facts.overlay?.type === 'sync',
    onOpen: () => open(syncOverlay),
  };
}

type Timers = { setTimeout(run: () => void, ms: number): unknown; clearTimeout(handle: unknown): void };

/**
 * The state the chip shows: a turn to "syncing" waits `syncFlashSuppressMs`
 * and shows only if the sync still runs then; every other turn shows at once.
 */
export function createChipFlash(initial: ChipState, { timers, onShow }: { readonly timers: Timers; readonly onShow: (state: ChipState) => void }) {
  let shown = initial;
  let actual = initial;
  let held: unknown = null;
  const cancel = () => {
    if (held !== null) timers.clearTimeout(held);
    held = null;
  };
  const show = (state: ChipState) => {
    if (state === shown) return;
    shown = state;
    onShow(state);
  };
  return {
    shown: (): ChipState => shown,
    set(state: ChipState): void {
      if (state === actual) return;
      const before = actual;
      actual = state;
      if (state !== 'syncing') {
        cancel();
        show(state);
      } else if (before !== 'syncing' && held === null) {
        held = timers.setTimeout(() => {
          held = null;
          if (actual === 'syncing') show('syncing');
        }, K.syncFlashSuppressMs);
      }
    },
    dispose: cancel,
  };
}
