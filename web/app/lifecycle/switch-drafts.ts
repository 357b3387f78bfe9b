// Texts typed but not yet saved, per surface and key, that must outlive a
// restart into another data source. Before a switch the main window gathers
// every window's drafts over the bus; after the restart each window takes the
// drafts it reads, and the record goes once nothing is left in it.
import { z } from 'zod';
import type { DeviceStorage } from '../../store/device-storage';
import type { Bus } from '../bridge/bus';

export const SWITCH_DRAFTS_KEY = 'nivora.switch.drafts';

const draft = z.object({ surface: z.string(), key: z.string(), text: z.string() });
const savedDrafts = z.object({ v: z.literal(1), from: z.string().min(1), to: z.string().min(1), drafts: z.array(draft) });

export type SwitchDraft = { readonly surface: string; readonly key: string; readonly text: string };
export type SavedSwitchDrafts = z.infer<typeof savedDrafts>;

export type SwitchDrafts = {
  get(surface: string, key: string): string | null;
  /** An empty text removes the draft. */
  set(surface: string, key: string, text: string): void;
  list(): SwitchDraft[];
};

type DraftsBus = Pick<Bus, 'origin' | 'emit' | 'on'>;

export type DraftsApp = {
  readonly platform: { readonly storage: DeviceStorage; readonly bus?: DraftsBus };
  /** The source the window opened; a record left for another source is stale. */
  readonly source?: { readonly id: string };
};

const stores = new WeakMap<object, SwitchDrafts>();
const slot = (surface: string, key: string) => `${surface}:${key}`;

/** The drafts a switch left for this window's source, or none; a stale or invalid record is removed. */
function readSaved(storage: DeviceStorage, sourceId: string | null): SavedSwitchDrafts | null {
  const saved = storage.read(SWITCH_DRAFTS_KEY, savedDrafts.nullable(), null);
  if (saved !== null && (sourceId === null || saved.to === sourceId)) return saved;
  storage.remove(SWITCH_DRAFTS_KEY);
  return null;
}

function createSwitchDrafts(storage: DeviceStorage, sourceId: string | null): SwitchDrafts {
  const own = new Map<string, SwitchDraft>();
  const record = readSaved(storage, sourceId);
  const left = new Map<string, SwitchDraft>();
  for (const d of record?.drafts ?? []) if (d.text !== '') left.set(slot(d.surface, d.key), d);
  // Taking a draft rewrites the record without it, so no other window restores it too.
  const take = (at: string) => {
    if (!record || !left.delete(at)) return;
    if (left.size === 0) storage.remove(SWITCH_DRAFTS_KEY);
    else storage.write(SWITCH_DRAFTS_KEY, { ...record, drafts: [...left.values()] });
  };
  if (record && left.size === 0) storage.remove(SWITCH_DRAFTS_KEY);
  // A draft another window has taken since is no longer this window's to give back.
  const forgetTaken = () => {
    if (left.size === 0) return;
    const now = storage.read(SWITCH_DRAFTS_KEY, savedDrafts.nullable(), null);
    const still = new Set((now?.drafts ?? []).map((d) => slot(d.surface, d.key)));
    for (const at of [...left.keys()]) if (!still.has(at)) left.delete(at);
  };
  return {
    get(surface, key) {
      const at = slot(surface, key);
      if (!own.has(at)) forgetTaken();
      const found = own.get(at) ?? left.get(at);
      if (found && !own.has(at)) {
        own.set(at, found);
        take(at);
      }
      return found?.text ?? null;
    },
    set(surface, key, text) {
      const at = slot(surface, key);
      take(at);
      if (text === '') own.delete(at);
      else own.set(at, { surface, key, text });
    },
    list: () => {
      forgetTaken();
      return [...own.values(), ...[...left.entries()].filter(([at]) => !own.has(at)).map(([, d]) => d)];
    },
  };
}

export function switchDraftsOf(app: DraftsApp): SwitchDrafts {
  let drafts = stores.get(app);
  if (!drafts) {
    drafts = createSwitchDrafts(app.platform.storage, app.source?.id ?? null);
    stores.set(app, drafts);
  }
  return drafts;
}

/** Every window answers a gathering with its own drafts; the answer carries the window's label. */
export function answerDraftGathering(app: DraftsApp & { readonly platform: { readonly bus: DraftsBus } }, label: string): () => void {
  const { bus } = app.platform;
  return bus.on('drafts:gather', ({ request }) => {
    bus.emit('drafts:reply', { request, label, drafts: switchDraftsOf(app).list().slice(0, 500) });
  });
}

export type DraftGathering = {
  readonly bus: DraftsBus;
  readonly own: () => readonly SwitchDraft[];
  readonly peers: () => Promise<readonly string[]>;
  readonly timers: { setTimeout(run: () => void, ms: number): unknown; clearTimeout(handle: unknown): void };
  readonly waitMs: number;
};

let gatherings = 0;

/**
 * This window's drafts and those of every other open window that answers in time.
 * A window that does not answer (busy, closing) keeps its drafts; the switch goes on.
 */
export async function gatherWindowDrafts({ bus, own, peers, timers, waitMs }: DraftGathering): Promise<SwitchDraft[]> {
  const collected = new Map<string, SwitchDraft>();
  const add = (list: readonly SwitchDraft[]) => {
    for (const d of list) if (d.text !== '' && !collected.has(slot(d.surface, d.key))) collected.set(slot(d.surface, d.key), d);
  };
  add(own());
  let waiting: ReadonlySet<string>;
  try {
    waiting = new Set(await peers());
  } catch {
    return [...collected.values()];
  }
  if (waiting.size === 0) return [...collected.values()];
  const request = `${bus.origin}:drafts:${++gatherings}`;
  const pending = new Set(waiting);
  await new Promise<void>((done) => {
    const timeout = timers.setTimeout(() => finish(), waitMs);
    const stop = bus.on('drafts:reply', (reply) => {
      if (reply.request !== request || !pending.delete(reply.label)) return;
      add(reply.drafts);
      if (pending.size === 0) finish();
    });
    function finish() {
      timers.clearTimeout(timeout);
      stop();
      done();
    }
    bus.emit('drafts:gather', { request });
  });
  return [...collected.values()];
}
