// Texts typed but not yet saved, per surface and key, that must outlive a
// restart into another data source. The record a switch left behind is read
// once, when a window first asks, and removed whatever it held.
import { z } from 'zod';
import type { DeviceStorage } from '../../store/device-storage';

export const SWITCH_DRAFTS_KEY = 'nivora.switch.drafts';

const savedDrafts = z.object({
  v: z.literal(1),
  from: z.string().min(1),
  to: z.string().min(1),
  drafts: z.array(z.object({ surface: z.string(), key: z.string(), text: z.string() })),
});

export type SwitchDraft = { readonly surface: string; readonly key: string; readonly text: string };

export type SwitchDrafts = {
  get(surface: string, key: string): string | null;
  /** An empty text removes the draft. */
  set(surface: string, key: string, text: string): void;
  list(): SwitchDraft[];
};

const stores = new WeakMap<object, SwitchDrafts>();
const slot = (surface: string, key: string) => `${surface}:${key}`;

function createSwitchDrafts(storage: DeviceStorage): SwitchDrafts {
  const map = new Map<string, SwitchDraft>();
  // An unreadable or invalid record counts as absent; either way it goes.
  const saved = storage.read(SWITCH_DRAFTS_KEY, savedDrafts.nullable(), null);
  storage.remove(SWITCH_DRAFTS_KEY);
  for (const d of saved?.drafts ?? []) if (d.text !== '') map.set(slot(d.surface, d.key), d);
  return {
    get: (surface, key) => map.get(slot(surface, key))?.text ?? null,
    set(surface, key, text) {
      if (text === '') map.delete(slot(surface, key));
      else map.set(slot(surface, key), { surface, key, text });
    },
    list: () => [...map.values()],
  };
}

export function switchDraftsOf(app: { readonly platform: { readonly storage: DeviceStorage } }): SwitchDrafts {
  let drafts = stores.get(app);
  if (!drafts) {
    drafts = createSwitchDrafts(app.platform.storage);
    stores.set(app, drafts);
  }
  return drafts;
}
