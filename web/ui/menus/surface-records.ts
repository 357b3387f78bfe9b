// The menu window's records as the web UI checks them: a check answers a
// normalised copy, or null for anything invalid, and never throws.

export type SurfacePriority = 'do' | 'schedule' | 'delegate' | 'drop' | 'none';
export type SurfaceMenuEntry =
  | { readonly kind: 'separator' }
  | {
      readonly kind: 'header' | 'item';
      readonly label: string;
      readonly icon?: string; readonly dot?: string; readonly danger?: boolean; readonly disabled?: boolean;
      readonly checked?: boolean; readonly radio?: boolean; readonly sub?: boolean; readonly act?: string; readonly arg?: string;
      readonly hint?: string; readonly reason?: string; readonly singleKey?: boolean; readonly describeHint?: boolean;
      readonly submenuId?: string; readonly priority?: SurfacePriority; readonly hintText?: boolean;
    };
export type SurfaceRow = Extract<SurfaceMenuEntry, { kind: 'header' | 'item' }>;
export type SurfaceSubmenu = { readonly label?: string; readonly entries: readonly SurfaceMenuEntry[] };
export type SurfaceKeycaps = { readonly os: 'win' | 'mac' | 'linux' | 'other'; readonly singleKeysOff: boolean; readonly showOnTouch: boolean };
export type SurfaceMenuPayload = {
  readonly requestId: string;
  readonly label?: string;
  readonly locale: 'en' | 'ar';
  readonly dir: 'ltr' | 'rtl';
  readonly theme: string;
  readonly mode: string;
  readonly accent?: string;
  readonly entries: readonly SurfaceMenuEntry[];
  readonly body?: 'quick-add-help';
  readonly submenu?: SurfaceSubmenu;
  readonly submenus?: Readonly<Record<string, SurfaceSubmenu>>;
  readonly initialSubmenu?: number;
  readonly keycaps?: SurfaceKeycaps;
};
export type PopupSelection = { readonly index: number; readonly level: 'parent' | 'sub'; readonly submenuId?: string };

const TEXT = 2048;
const ID = 128;
const PAYLOAD = 65536;
const ENTRIES = 128;
const PRIORITIES: readonly string[] = ['do', 'schedule', 'delegate', 'drop', 'none'];
const TEXT_KEYS = ['icon', 'dot', 'act', 'arg', 'hint', 'reason', 'submenuId'] as const;
const FLAG_KEYS = ['sub', 'radio', 'danger', 'checked', 'disabled', 'hintText', 'singleKey', 'describeHint'] as const;
// The order a normalised entry is rebuilt in.
const ENTRY_ORDER = ['icon', 'dot', 'danger', 'disabled', 'checked', 'radio', 'sub', 'act', 'arg',
  'hint', 'reason', 'singleKey', 'describeHint', 'submenuId', 'priority', 'hintText'] as const;
const PAYLOAD_KEYS: ReadonlySet<string> = new Set(['requestId', 'label', 'locale', 'dir', 'theme', 'mode', 'accent',
  'entries', 'body', 'submenu', 'submenus', 'initialSubmenu', 'keycaps']);

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);
/** Present members only: undefined counts as absent. */
const present = (o: Obj) => Object.keys(o).filter((k) => o[k] !== undefined);
const textWithin = (v: unknown, max: number, min = 0): v is string => typeof v === 'string' && v.length >= min && v.length <= max;
const isIndex = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v) && v >= 0;

function memberValid(key: string, v: unknown): boolean {
  if (key === 'kind' || key === 'label') return true;
  if ((TEXT_KEYS as readonly string[]).includes(key)) return textWithin(v, TEXT);
  if ((FLAG_KEYS as readonly string[]).includes(key)) return typeof v === 'boolean';
  if (key === 'priority') return typeof v === 'string' && PRIORITIES.includes(v);
  return false;
}

export function validateSurfaceMenuEntry(value: unknown): SurfaceMenuEntry | null {
  if (!isObj(value) || typeof value.kind !== 'string') return null;
  const keys = present(value);
  if (value.kind === 'separator') return keys.length === 1 ? { kind: 'separator' } : null;
  if (value.kind !== 'item' && value.kind !== 'header') return null;
  if (!textWithin(value.label, TEXT) || !keys.every((k) => memberValid(k, value[k]))) return null;
  const out: Obj = { kind: value.kind, label: value.label };
  for (const k of ENTRY_ORDER) if (value[k] !== undefined) out[k] = value[k];
  return out as SurfaceMenuEntry;
}

export function validateSurfaceEntries(value: unknown): SurfaceMenuEntry[] | null {
  if (!Array.isArray(value) || value.length > ENTRIES) return null;
  const out: SurfaceMenuEntry[] = [];
  for (const v of value) {
    const e = validateSurfaceMenuEntry(v);
    if (!e) return null;
    out.push(e);
  }
  return out;
}

export function validateSurfaceSubmenu(value: unknown): SurfaceSubmenu | null {
  if (!isObj(value) || !present(value).every((k) => k === 'label' || k === 'entries')) return null;
  if (value.label !== undefined && !textWithin(value.label, TEXT)) return null;
  const entries = validateSurfaceEntries(value.entries);
  // Submenus do not nest: an opener inside one is shown disabled.
  if (!entries || entries.some((e) => e.kind !== 'separator' && e.sub === true && e.disabled !== true)) return null;
  return value.label === undefined ? { entries } : { label: value.label, entries };
}

const isEnabledOpener = (e: SurfaceMenuEntry | undefined): boolean => e?.kind === 'item' && e.sub === true && e.disabled !== true;

function submenusOf(value: unknown): Record<string, SurfaceSubmenu> | null {
  if (!isObj(value)) return null;
  const ids = present(value);
  if (ids.length > ENTRIES) return null;
  const out: Record<string, SurfaceSubmenu> = {};
  for (const id of ids) {
    const sub = validateSurfaceSubmenu(value[id]);
    if (!textWithin(id, ID, 1) || !sub) return null;
    out[id] = sub;
  }
  return out;
}

function keycapsOf(value: unknown): SurfaceKeycaps | null {
  if (!isObj(value) || present(value).length !== 3) return null;
  const { os, singleKeysOff, showOnTouch } = value;
  if (os !== 'win' && os !== 'mac' && os !== 'linux' && os !== 'other') return null;
  if (typeof singleKeysOff !== 'boolean' || typeof showOnTouch !== 'boolean') return null;
  return { os, singleKeysOff, showOnTouch };
}

/** The submenu an opener opens: by its submenuId in submenus, else submenu. */
export function submenuFor(payload: Pick<SurfaceMenuPayload, 'submenu' | 'submenus'>, opener: SurfaceMenuEntry | undefined): SurfaceSubmenu | undefined {
  if (opener?.kind !== 'item') return undefined;
  return opener.submenuId !== undefined ? payload.submenus?.[opener.submenuId] : payload.submenu;
}

type Looks = Pick<SurfaceMenuPayload, 'requestId' | 'locale' | 'dir' | 'theme' | 'mode'>;
function looksOf(v: Obj): Looks | null {
  if (!textWithin(v.requestId, ID, 1)) return null;
  if (v.locale !== 'en' && v.locale !== 'ar') return null;
  if (v.dir !== 'ltr' && v.dir !== 'rtl') return null;
  if (!textWithin(v.theme, ID, 1) || !textWithin(v.mode, ID, 1)) return null;
  return { requestId: v.requestId, locale: v.locale, dir: v.dir, theme: v.theme, mode: v.mode };
}

function jsonLength(v: unknown): number {
  try {
    return JSON.stringify(v).length;
  } catch {
    return Infinity;
  }
}

export function validateSurfaceMenuPayload(value: unknown): SurfaceMenuPayload | null {
  if (!isObj(value) || !present(value).every((k) => PAYLOAD_KEYS.has(k)) || jsonLength(value) > PAYLOAD) return null;
  if (value.body !== undefined && value.body !== 'quick-add-help') return null;
  if ((value.label !== undefined && !textWithin(value.label, TEXT)) || (value.accent !== undefined && !textWithin(value.accent, TEXT))) return null;
  const looks = looksOf(value);
  const entries = validateSurfaceEntries(value.entries);
  if (!looks || !entries) return null;
  const submenu = value.submenu === undefined ? undefined : validateSurfaceSubmenu(value.submenu);
  const submenus = value.submenus === undefined ? undefined : submenusOf(value.submenus);
  if (submenu === null || submenus === null) return null;
  const found = { submenu, submenus };
  if (entries.some((e) => isEnabledOpener(e) && !submenuFor(found, e))) return null;
  const initial = value.initialSubmenu;
  if (initial !== undefined && !(isIndex(initial) && initial < entries.length && isEnabledOpener(entries[initial]))) return null;
  const keycaps = value.keycaps === undefined ? undefined : keycapsOf(value.keycaps);
  if (keycaps === null) return null;
  const out: Obj = { requestId: looks.requestId };
  if (value.label !== undefined) out.label = value.label;
  Object.assign(out, { locale: looks.locale, dir: looks.dir, theme: looks.theme, mode: looks.mode });
  if (value.accent !== undefined) out.accent = value.accent;
  out.entries = entries;
  const rest: Obj = { body: value.body, submenu, submenus, initialSubmenu: initial, keycaps };
  for (const [k, v] of Object.entries(rest)) if (v !== undefined) out[k] = v;
  return out as SurfaceMenuPayload;
}

/** The entry at index when it can be chosen: an enabled item that opens nothing. */
export function selectableEntryAt(entries: readonly SurfaceMenuEntry[], index: number): SurfaceMenuEntry | null {
  if (!Number.isInteger(index) || index < 0 || index >= entries.length) return null;
  const e = entries[index];
  return e?.kind === 'item' && e.disabled !== true && e.sub !== true ? e : null;
}

export function submenuOpenerAt(entries: readonly SurfaceMenuEntry[], index: number): SurfaceMenuEntry | null {
  if (!Number.isInteger(index) || index < 0 || index >= entries.length) return null;
  const e = entries[index];
  return isEnabledOpener(e) ? (e ?? null) : null;
}

export const submenuSelectableAt = (submenu: SurfaceSubmenu | undefined, index: number): SurfaceMenuEntry | null =>
  submenu ? selectableEntryAt(submenu.entries, index) : null;

/** Whether a choice names a row the user could have chosen in this payload. */
export function selectionValid(payload: SurfaceMenuPayload, s: PopupSelection): boolean {
  if (s.level === 'parent') return s.submenuId === undefined && selectableEntryAt(payload.entries, s.index) !== null;
  const opener = payload.entries.find((e) => isEnabledOpener(e) && e.kind === 'item' && e.submenuId === s.submenuId);
  return submenuSelectableAt(submenuFor(payload, opener), s.index) !== null;
}

/** Whether a menu fits in its window with the popovers' 8 px margin on each side. */
export function menuPlacement(m: { width: number; height: number; viewportWidth: number; viewportHeight: number }): 'in-window' | 'surface' {
  return m.width <= m.viewportWidth - 16 && m.height <= m.viewportHeight - 16 ? 'in-window' : 'surface';
}
