// The release notes: the table's rules, checked once at load, and the notes
// one kind of app shows.

export const RELEASE_CHANNELS = ['web', 'desktop', 'android', 'server', 'online'] as const;
export type ReleaseChannel = (typeof RELEASE_CHANNELS)[number];
export type ReleaseKind = 'new' | 'improved' | 'fixed';
export type ReleaseItem = {
  readonly kind: ReleaseKind;
  readonly channels: 'all' | readonly ReleaseChannel[];
  readonly en: string;
  readonly ar: string;
};
export type ReleaseNote = { readonly version: string; readonly date: string | null; readonly items: readonly ReleaseItem[] };

const KINDS: readonly string[] = ['new', 'improved', 'fixed'];
const TEXT_MAX = 300;
const VERSION = /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)$/;
const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

class TableError extends Error {}
const fail = (reason: string): never => {
  throw new TableError(reason);
};
const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function isCalendarDate(text: string): boolean {
  const m = DATE.exec(text);
  if (!m) return false;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const date = new Date(Date.UTC(y, mo - 1, d));
  return date.getUTCFullYear() === y && date.getUTCMonth() === mo - 1 && date.getUTCDate() === d;
}

/** Negative when a is older than b; parts compare as numbers. */
function compareVersions(a: string, b: string): number {
  const pa = a.split('.').map(Number);
  const pb = b.split('.').map(Number);
  for (let i = 0; i < 3; i += 1) {
    const d = (pa[i] ?? 0) - (pb[i] ?? 0);
    if (d !== 0) return d;
  }
  return 0;
}

function checkItem(item: unknown, v: string, m: number): ReleaseItem {
  const at = `version ${v} item ${m}`;
  if (!isObject(item)) return fail(`${at} is not an object`);
  if (typeof item.kind !== 'string' || !KINDS.includes(item.kind)) return fail(`${at} has an unknown kind ${JSON.stringify(item.kind)}`);
  const channels = item.channels;
  if (channels !== 'all') {
    if (!Array.isArray(channels) || channels.length === 0) return fail(`${at} needs "all" or a non-empty channel list`);
    const seen = new Set<unknown>();
    for (const c of channels as unknown[]) {
      if (!(RELEASE_CHANNELS as readonly unknown[]).includes(c)) return fail(`${at} has an unknown channel ${JSON.stringify(c)}`);
      if (seen.has(c)) return fail(`${at} lists channel "${String(c)}" twice`);
      seen.add(c);
    }
  }
  for (const lang of ['en', 'ar'] as const) {
    const text = item[lang];
    if (typeof text !== 'string' || text.trim() === '') return fail(`${at} has an empty ${lang}`);
    if (text.length > TEXT_MAX) return fail(`${at} ${lang} is longer than ${TEXT_MAX} characters`);
  }
  return Object.freeze({
    kind: item.kind as ReleaseKind,
    channels: channels === 'all' ? 'all' : Object.freeze([...(channels as ReleaseChannel[])]),
    en: item.en as string,
    ar: item.ar as string,
  });
}

function checkEntry(entry: unknown, i: number, newer: ReleaseNote | null, seen: Set<string>): ReleaseNote {
  if (!isObject(entry)) return fail(`entry ${i} is not an object`);
  const v = entry.version;
  if (typeof v !== 'string' || !VERSION.test(v)) return fail(`entry ${i} has a bad version`);
  if (seen.has(v)) return fail(`version ${v} appears twice`);
  seen.add(v);
  if (newer && compareVersions(v, newer.version) >= 0) return fail(`version ${v} is not older than ${newer.version} (newest first)`);
  const date = entry.date;
  if (date === null) {
    if (i > 0) return fail(`version ${v} has no date but is not the newest`);
  } else if (typeof date !== 'string' || !isCalendarDate(date)) {
    return fail(`version ${v} has a bad date`);
  } else if (newer?.date && date > newer.date) {
    return fail(`version ${newer.version} is dated before ${v}`);
  }
  if (!Array.isArray(entry.items) || entry.items.length === 0) return fail(`version ${v} has no items`);
  const items = (entry.items as unknown[]).map((item, m) => checkItem(item, v, m));
  return Object.freeze({ version: v, date: typeof date === 'string' ? date : null, items: Object.freeze(items) });
}

/** The frozen, checked table; a bad table throws "release-notes.json: " and the reason. */
export function validateReleaseNotes(table: unknown): readonly ReleaseNote[] {
  try {
    if (!Array.isArray(table)) return fail('the table is not an array');
    const seen = new Set<string>();
    const notes: ReleaseNote[] = [];
    (table as unknown[]).forEach((entry, i) => notes.push(checkEntry(entry, i, notes[i - 1] ?? null, seen)));
    return Object.freeze(notes);
  } catch (error) {
    if (error instanceof TableError) throw new Error(`release-notes.json: ${error.message}`);
    throw error;
  }
}

/** The entries with the items of any of the channels; an entry left empty is dropped. */
export function releaseNotesFor(notes: readonly ReleaseNote[], channels: readonly ReleaseChannel[]): ReleaseNote[] {
  if (channels.length === 0) return [];
  return notes
    .map((note) => ({
      ...note,
      items: note.items.filter((item) => item.channels === 'all' || item.channels.some((c) => channels.includes(c))),
    }))
    .filter((note) => note.items.length > 0);
}
