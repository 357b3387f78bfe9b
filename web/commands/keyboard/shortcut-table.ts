// The one table of keyboard shortcuts: it drives the dispatchers, the
// shortcuts reference, the palette's key hints and the menus' keycaps.
import { chordMatches, isSingleChord, parseChord, type Chord, type ChordEvent } from './chord';

export type BindingOwner = 'global' | 'focused' | 'widget' | 'escape' | 'system';

export type ShortcutRow = { readonly label: string; readonly keys: readonly string[] };
export type ShortcutGroup = { readonly title: string; readonly rows: readonly ShortcutRow[] };

export type GoView = 'workspace' | 'upcoming' | 'calendar' | 'board' | 'timeline' | 'matrix' | 'dashboard' | 'activity';

/** The go-to letters in order; a letter's position is also its Ctrl+number. */
export const VIEW_LETTERS: readonly (readonly [string, GoView])[] = [
  ['W', 'workspace'], ['U', 'upcoming'], ['C', 'calendar'], ['B', 'board'],
  ['T', 'timeline'], ['P', 'matrix'], ['D', 'dashboard'], ['A', 'activity'],
];

export type TriggerArg = number | string;

export type Trigger = {
  readonly text: string;
  readonly chord: Chord;
  readonly arg: TriggerArg;
  readonly single: boolean;
  readonly inText: boolean;
  readonly always: boolean;
  readonly desktopOnly: boolean;
  readonly then: readonly (readonly [string, GoView])[] | null;
};

export type Binding = {
  readonly id: string;
  readonly label: string | null;
  readonly group: string;
  readonly owner: BindingOwner;
  readonly keys: readonly string[];
  readonly triggers: readonly Trigger[];
};

export type ShortcutTable = {
  readonly bindings: readonly Binding[];
  readonly get: (id: string) => Binding | undefined;
  readonly triggers: readonly { readonly binding: Binding; readonly trigger: Trigger }[];
  readonly matching: (event: ChordEvent) => { readonly binding: Binding; readonly trigger: Trigger }[];
};

export const shortcutHelp: readonly ShortcutGroup[] = [
  { title: 'keys.g.global', rows: [
    { label: 'keys.search', keys: ['Ctrl+K', '/'] },
    { label: 'keys.capture', keys: ['Ctrl+Shift+Space'] },
    { label: 'keys.settings', keys: ['Ctrl+,'] },
    { label: 'keys.mode', keys: ['Ctrl+Shift+L'] },
    { label: 'keys.help', keys: ['?'] },
    { label: 'keys.back', keys: ['Alt+←', 'Alt+→'] },
    { label: 'keys.undo', keys: ['Ctrl+Z'] },
    { label: 'keys.close', keys: ['Esc'] },
    { label: 'keys.regions', keys: ['F6'] },
  ] },
  { title: 'keys.g.nav', rows: [
    { label: 'keys.goView', keys: ['G+W'] },
    { label: 'keys.goViewNum', keys: ['Ctrl+1…8'] },
  ] },
  { title: 'keys.g.tasks', rows: [
    { label: 'keys.addTask', keys: ['C'] },
    { label: 'keys.move', keys: ['↑', '↓'] },
    { label: 'keys.open', keys: ['Enter'] },
    { label: 'keys.done', keys: ['X'] },
    { label: 'keys.rename', keys: ['F2'] },
    { label: 'keys.moveTo', keys: ['Ctrl+Shift+M'] },
    { label: 'keys.reorder', keys: ['Alt+↑', 'Alt+↓'] },
    { label: 'keys.nest', keys: ['Ctrl+]', 'Ctrl+['] },
    { label: 'keys.duplicate', keys: ['Ctrl+D'] },
    { label: 'keys.delete', keys: ['Delete'] },
    { label: 'keys.select', keys: ['Space'] },
    { label: 'keys.timer', keys: ['S'] },
  ] },
  { title: 'keys.g.editor', rows: [
    { label: 'keys.prevNext', keys: ['Alt+↑', 'Alt+↓'] },
    { label: 'keys.closePanel', keys: ['Esc'] },
  ] },
];

/** Rows every table gets in "keys.g.tasks", with the label the reference shows for each. */
export const EXTRA_ROWS: readonly (ShortcutRow & { readonly shownAs: string })[] = [
  { label: 'row.contextMenu', keys: ['Shift+F10', 'ContextMenu'], shownAs: 'keys.contextMenu' },
  { label: 'row.navMove', keys: ['Alt+↑', 'Alt+↓'], shownAs: 'keys.navReorder' },
  { label: 'row.navRename', keys: ['F2'], shownAs: 'keys.navRename' },
  { label: 'row.selectAll', keys: ['Ctrl+A'], shownAs: 'keys.selectAll' },
  { label: 'row.searchNewWindow', keys: ['Ctrl+Enter'], shownAs: 'keys.openNewWindow' },
  { label: 'row.searchScopes', keys: ['Alt+1…4'], shownAs: 'keys.scopes' },
  { label: 'row.openPicker', keys: ['Alt+↓'], shownAs: 'ws.manageLists' },
];

type RowFlags = { owner: BindingOwner; inText?: readonly string[]; always?: readonly string[]; desktopOnly?: true; anyShift?: readonly string[] };

const FLAGS: Readonly<Record<string, RowFlags>> = {
  'keys.search': { owner: 'global', inText: ['Ctrl+K'], always: ['Ctrl+K'] },
  'keys.capture': { owner: 'system' },
  'keys.settings': { owner: 'global', inText: ['Ctrl+,'] },
  'keys.mode': { owner: 'global' },
  'keys.help': { owner: 'global' },
  'keys.back': { owner: 'global' },
  'keys.undo': { owner: 'global' },
  'keys.goView': { owner: 'global' },
  'keys.close': { owner: 'escape' },
  'keys.closePanel': { owner: 'escape' },
  // The editor moves to the previous or next task from its text fields too: they save first.
  'keys.prevNext': { owner: 'focused', inText: ['Alt+↑', 'Alt+↓'] },
  'keys.regions': { owner: 'global', inText: ['F6'], anyShift: ['F6'] },
  'keys.goViewNum': { owner: 'global', desktopOnly: true },
  'keys.move': { owner: 'widget' },
  'keys.open': { owner: 'widget' },
  'row.searchNewWindow': { owner: 'widget' },
  'row.searchScopes': { owner: 'widget' },
  'row.openPicker': { owner: 'widget' },
};

const flagsOf = (id: string): RowFlags => (Object.hasOwn(FLAGS, id) ? FLAGS[id] : undefined) ?? { owner: 'focused' };

function triggersOf(keys: readonly string[], flags: RowFlags): Trigger[] {
  const base = (text: string, chord: Chord, arg: TriggerArg): Trigger => ({
    text, chord, arg, single: isSingleChord(chord), inText: flags.inText?.includes(text) ?? false,
    always: flags.always?.includes(text) ?? false, desktopOnly: flags.desktopOnly === true, then: null,
  });
  return keys.flatMap((text, index): Trigger[] => {
    if (/^G\+[A-Z]$/.test(text)) {
      const chord = parseChord('G');
      return chord ? [{ ...base(text, chord, index), then: VIEW_LETTERS }] : [];
    }
    const range = /^(.*?)(\d)…(\d)$/.exec(text);
    if (range) return rangeTriggers(range, flags, base);
    const chord = parseChord(text);
    if (!chord) return [];
    const shift = flags.anyShift?.includes(text) ? ('any' as const) : chord.shift;
    return [base(text, { ...chord, shift }, index)];
  });
}

function rangeTriggers(
  [text, prefix, from, to]: RegExpExecArray,
  flags: RowFlags,
  base: (text: string, chord: Chord, arg: TriggerArg) => Trigger,
): Trigger[] {
  const out: Trigger[] = [];
  for (let n = Number(from); n <= Number(to); n += 1) {
    const chord = parseChord(`${prefix}${n}`);
    const view = VIEW_LETTERS[n - 1]?.[1];
    const arg = flags.owner === 'global' && view ? view : n;
    if (chord) out.push(base(text, chord, arg));
  }
  return out;
}

export function buildShortcutTable(groups: readonly ShortcutGroup[] = shortcutHelp): ShortcutTable {
  const rows = [
    ...groups.flatMap((g) => g.rows.map((r) => ({ group: g.title, row: r }))),
    ...EXTRA_ROWS.map((r) => ({ group: 'keys.g.tasks', row: r })),
  ];
  const bindings: Binding[] = rows.map(({ group, row }) => {
    const flags = flagsOf(row.label);
    return {
      id: row.label, label: row.label.startsWith('row.') ? null : row.label, group, owner: flags.owner,
      keys: row.keys, triggers: triggersOf(row.keys, flags),
    };
  });
  const byId = new Map(bindings.map((b) => [b.id, b] as const));
  const triggers = bindings.flatMap((binding) => binding.triggers.map((trigger) => ({ binding, trigger })));
  return Object.freeze({
    bindings,
    get: (id: string) => byId.get(id),
    triggers,
    matching: (event: ChordEvent) => triggers.filter((t) => chordMatches(event, t.trigger.chord)),
  });
}
