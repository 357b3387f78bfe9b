// The plain state record behind one autosave model, and its snapshot.

export type AutosaveIndicator = 'saved' | 'saving' | 'offline' | 'failed';

export type AutosaveSnapshot = {
  readonly indicator: AutosaveIndicator;
  readonly failed: readonly string[];
  readonly kept: Readonly<Record<string, unknown>>;
  readonly titleError: boolean;
  readonly closed: boolean;
};

export type AutosaveState = {
  kept: Readonly<Record<string, unknown>>;
  readonly pending: Map<string, unknown>;
  readonly latest: Map<string, number>;
  counter: number;
  readonly failed: Set<string>;
  readonly typing: Set<string>;
  readonly dropOnBlur: Set<string>;
  /** Checks a write must pass, and the fields whose last write one refused. */
  readonly guards: Map<string, (value: unknown, retried: boolean) => boolean>;
  readonly held: Set<string>;
  readonly inFlight: Set<Promise<void>>;
  spinner: unknown;
  savingShown: boolean;
  titleError: boolean;
  closing: boolean;
  closed: boolean;
  readonly failedWhileClosing: Set<string>;
  disposed: boolean;
  readonly listeners: Set<() => void>;
  snapshot: AutosaveSnapshot;
};

export function snapshotOf(s: AutosaveState, offline: boolean): AutosaveSnapshot {
  const indicator = s.failed.size > 0 ? 'failed' : s.savingShown ? 'saving' : offline ? 'offline' : 'saved';
  return Object.freeze({ indicator, failed: [...s.failed], kept: s.kept, titleError: s.titleError, closed: s.closed });
}

export function createAutosaveState(offline: boolean): AutosaveState {
  const s: AutosaveState = {
    kept: {}, pending: new Map(), latest: new Map(), counter: 0, failed: new Set(), typing: new Set(), dropOnBlur: new Set(),
    guards: new Map(), held: new Set(),
    inFlight: new Set(), spinner: null, savingShown: false, titleError: false, closing: false, closed: false,
    failedWhileClosing: new Set(), disposed: false, listeners: new Set(),
    snapshot: undefined as unknown as AutosaveSnapshot, // set just below, from the state itself
  };
  s.snapshot = snapshotOf(s, offline);
  return s;
}
