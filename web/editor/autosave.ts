// The autosave model of one open task editor: which typed or picked values are
// written when, which of them are still unconfirmed, and the one indicator.
import { K } from '../core/k';
import { createAutosaveState, snapshotOf, type AutosaveSnapshot, type AutosaveState } from './autosave-state';

export type AutosaveClock = {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
};

export type AutosaveOptions = {
  readonly clock: AutosaveClock;
  /** True once saved, false when the write failed; a throw counts as false. */
  readonly write: (field: string, value: unknown) => Promise<boolean>;
  readonly offline: () => boolean;
};

export type Autosave = {
  type(field: string, value: unknown): void;
  choose(field: string, value: unknown): Promise<void>;
  blur(field: string): Promise<void>;
  flush(): Promise<void>;
  beginClose(): Promise<void>;
  close(): Promise<void>;
  retry(): Promise<void>;
  syncChanged(): void;
  /**
   * A check each write of `field` must pass (null removes it). A value it refuses is held: kept,
   * unsent and shown as a failed save, which only `retry` (the user's own choice) writes; the check
   * sees that write with `retried` true and its answer is not asked. Held values are not `unsaved`,
   * so nothing writes them ahead of a restart either.
   */
  guard(field: string, check: ((value: unknown, retried: boolean) => boolean) | null): void;
  /** Kept values whose write failed or never ran: what must be written ahead to survive a restart. */
  unsaved(): Readonly<Record<string, unknown>>;
  getSnapshot(): AutosaveSnapshot;
  subscribe(listener: () => void): () => void;
  dispose(): void;
};

/** A title that is not a string or is only spaces is never written. */
export const isBlankTitle = (field: string, value: unknown): boolean =>
  field === 'title' && (typeof value !== 'string' || value.trim() === '');

const has = (record: Readonly<Record<string, unknown>>, field: string) => Object.hasOwn(record, field);

function notify(s: AutosaveState, o: AutosaveOptions): void {
  if (s.disposed) return;
  s.snapshot = snapshotOf(s, o.offline());
  for (const listener of [...s.listeners]) listener();
}

function forget(s: AutosaveState, field: string): void {
  const { [field]: _gone, ...rest } = s.kept;
  s.kept = rest;
  s.dropOnBlur.delete(field);
  s.held.delete(field);
}

function cancelDebounce(s: AutosaveState, o: AutosaveOptions, field: string): void {
  const handle = s.pending.get(field);
  if (handle === undefined) return;
  o.clock.clearTimeout(handle);
  s.pending.delete(field);
}

function startSpinner(s: AutosaveState, o: AutosaveOptions): void {
  if (s.spinner !== null || s.savingShown) return;
  s.spinner = o.clock.setTimeout(() => {
    s.spinner = null;
    if (s.inFlight.size === 0 || s.disposed) return;
    s.savingShown = true;
    notify(s, o);
  }, K.spinnerDelayMs);
}

function settled(s: AutosaveState, o: AutosaveOptions, field: string, value: unknown, n: number, ok: boolean): void {
  if (s.disposed || s.latest.get(field) !== n) return;
  if (ok) {
    s.failed.delete(field);
    if (!s.pending.has(field) && has(s.kept, field) && s.kept[field] === value) {
      const written = isTitle(field) ? (value as string).trim() : value;
      if (written !== value && s.typing.has(field)) s.dropOnBlur.add(field);
      else forget(s, field);
    }
  } else {
    s.failed.add(field);
    if (s.closing) s.failedWhileClosing.add(field);
  }
  notify(s, o);
}

const isTitle = (field: string) => field === 'title';

/** One write of a field; resolves when it settles. */
function writeField(s: AutosaveState, o: AutosaveOptions, field: string, value: unknown, retried = false): Promise<void> {
  cancelDebounce(s, o, field);
  if (isBlankTitle(field, value)) {
    forget(s, field);
    return Promise.resolve();
  }
  const check = s.guards.get(field);
  if (check !== undefined && !check(value, retried) && !retried) {
    s.held.add(field);
    s.failed.add(field);
    notify(s, o);
    return Promise.resolve();
  }
  s.held.delete(field);
  const n = ++s.counter;
  s.latest.set(field, n);
  startSpinner(s, o);
  const sent = isTitle(field) ? (value as string).trim() : value;
  let started: Promise<boolean>;
  try {
    started = Promise.resolve(o.write(field, sent));
  } catch {
    started = Promise.resolve(false);
  }
  const running: Promise<void> = started
    .then((ok) => ok === true, () => false)
    .then((ok) => {
      s.inFlight.delete(running);
      if (s.inFlight.size === 0) {
        if (s.spinner !== null) o.clock.clearTimeout(s.spinner);
        s.spinner = null;
        s.savingShown = false;
      }
      settled(s, o, field, value, n, ok);
    });
  s.inFlight.add(running);
  return running;
}

function writePending(s: AutosaveState, o: AutosaveOptions): Promise<void>[] {
  return [...s.pending.keys()].map((field) => writeField(s, o, field, s.kept[field]));
}

async function waitInFlight(s: AutosaveState): Promise<void> {
  while (s.inFlight.size > 0) await Promise.allSettled([...s.inFlight]);
}

export function createAutosave(o: AutosaveOptions): Autosave {
  const s = createAutosaveState(o.offline());
  const live = () => !s.disposed;

  async function flush(): Promise<void> {
    if (!live()) return;
    writePending(s, o);
    await waitInFlight(s);
  }

  return {
    type(field, value) {
      if (!live()) return;
      s.kept = { ...s.kept, [field]: value };
      s.typing.add(field);
      s.dropOnBlur.delete(field);
      if (isTitle(field)) s.titleError = isBlankTitle(field, value);
      cancelDebounce(s, o, field);
      if (!isBlankTitle(field, value)) {
        s.pending.set(field, o.clock.setTimeout(() => {
          s.pending.delete(field);
          void writeField(s, o, field, s.kept[field]);
        }, K.editorDebounceMs));
      }
      notify(s, o);
    },
    async choose(field, value) {
      if (!live()) return;
      s.kept = { ...s.kept, [field]: value };
      notify(s, o);
      await writeField(s, o, field, value);
    },
    async blur(field) {
      if (!live()) return;
      s.typing.delete(field);
      if (s.pending.has(field)) return writeField(s, o, field, s.kept[field]);
      if (s.dropOnBlur.has(field) && !s.failed.has(field)) {
        forget(s, field);
        notify(s, o);
      }
    },
    flush,
    async beginClose() {
      if (!live()) return;
      s.closing = true;
      do await flush(); while (live() && s.pending.size > 0);
    },
    async close() {
      if (!live()) return;
      s.closed = true;
      if (s.titleError) {
        cancelDebounce(s, o, 'title');
        forget(s, 'title');
        s.titleError = false;
      }
      notify(s, o);
      const again = [...s.failed].filter((f) => !s.pending.has(f) && !s.failedWhileClosing.has(f));
      writePending(s, o);
      for (const field of again) void writeField(s, o, field, s.kept[field]);
      await waitInFlight(s);
    },
    async retry() {
      if (!live()) return;
      await Promise.all([...s.failed].map((field) => writeField(s, o, field, s.kept[field], true)));
    },
    syncChanged: () => notify(s, o),
    guard(field, check) {
      if (check === null) s.guards.delete(field);
      else s.guards.set(field, check);
    },
    unsaved() {
      const out: Record<string, unknown> = {};
      for (const [field, value] of Object.entries(s.kept)) {
        if (isBlankTitle(field, value) || s.held.has(field)) continue;
        if (s.failed.has(field) || s.pending.has(field) || !s.latest.has(field)) out[field] = value;
      }
      return out;
    },
    getSnapshot: () => s.snapshot,
    subscribe(listener) {
      if (!live()) return () => {};
      s.listeners.add(listener);
      return () => s.listeners.delete(listener);
    },
    dispose() {
      if (!live()) return;
      s.disposed = true;
      for (const handle of s.pending.values()) o.clock.clearTimeout(handle);
      s.pending.clear();
      if (s.spinner !== null) o.clock.clearTimeout(s.spinner);
      s.spinner = null;
      s.savingShown = false;
      s.listeners.clear();
    },
  };
}
