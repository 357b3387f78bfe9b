// The palette's groups of rows, in search mode or command mode.
import { K } from '../../core/k';
import type { TextRange } from '../../core/text-fold';
import type { Translate } from './palette-commands';
import type { PaletteCommand } from './palette-table';
import type { PaletteHit, PaletteSearchResults } from './palette-search';

export type PaletteRow = {
  readonly key: string;
  readonly lead: { readonly icon: string } | { readonly dot: string | null };
  readonly primary: string;
  readonly range: TextRange | null;
  readonly secondary?: string;
  readonly done?: boolean;
  readonly kbd?: string;
  readonly act: string;
  readonly arg?: string;
  readonly disabled?: boolean;
  readonly reason?: string;
  readonly selected?: boolean;
};

export type PaletteGroupKey = 'recent' | 'tasks' | 'lists' | 'commands' | 'themes' | 'follow-up';
export type PaletteGroupRows = { readonly key: PaletteGroupKey; readonly label: string | null; readonly count?: number; readonly rows: readonly PaletteRow[] };

const hitRow = (h: PaletteHit, t: Translate): PaletteRow =>
  h.kind === 'task'
    ? { key: `task:${h.id}`, lead: { icon: `prio.${h.quadrant}` }, primary: h.title, range: h.range, secondary: h.listName ?? undefined, done: h.done, act: 'openTask', arg: h.id }
    : { key: `${h.kind}:${h.id}`, lead: h.kind === 'list' ? { dot: h.slot } : { icon: 'obj.project' }, primary: h.name, range: h.range,
      secondary: t(h.kind === 'list' ? 'pal.list' : 'pal.project'), act: h.kind === 'list' ? 'openList' : 'setScope', arg: h.id };

export function commandRow(c: PaletteCommand, label: string, q: string): PaletteRow {
  const at = q === '' ? -1 : label.toLowerCase().indexOf(q);
  return {
    key: `cmd:${c.id}`, lead: { icon: c.icon ?? 'tool.command' }, primary: label,
    range: at < 0 ? null : { start: at, end: at + q.length },
    kbd: c.letter ? `G then ${c.letter}` : undefined, act: c.act, arg: c.arg ?? c.id,
    disabled: c.reason !== undefined, reason: c.reason,
  };
}

/** Search mode: recent, tasks, lists, then a few commands whose label holds the text. */
export function searchGroups(r: PaletteSearchResults, commands: readonly PaletteRow[], t: Translate): PaletteGroupRows[] {
  const groups: PaletteGroupRows[] = [];
  if (r.recent.length > 0) groups.push({ key: 'recent', label: t('pal.recent'), rows: r.recent.map((h) => hitRow(h, t)) });
  if (r.text.trim() !== '' && r.tasks.length > 0) {
    const rows = r.tasks.map((h) => hitRow(h, t));
    const more = r.showAll ? [{ key: 'show-all', lead: { icon: 'tool.search' }, primary: t('search.showAll', { n: r.taskTotal }), range: null, act: 'palScope', arg: 'tasks' }] : [];
    groups.push({ key: 'tasks', label: t('pal.tasks'), count: r.taskTotal, rows: [...rows, ...more] });
  }
  if (r.text.trim() !== '' && r.places.length > 0) groups.push({ key: 'lists', label: t('pal.lists'), rows: r.places.map((h) => hitRow(h, t)) });
  if (r.mode === 'all' && commands.length > 0) groups.push({ key: 'commands', label: t('pal.commands'), rows: commands.slice(0, K.searchCapCommands) });
  if (groups.length === 0 && r.text.trim() !== '') {
    groups.push({ key: 'follow-up', label: null, rows: [{ key: 'create', lead: { icon: 'act.add' }, primary: t('search.createTask', { q: r.text }), range: null, secondary: t('search.createTaskHint'), act: 'palCreate', arg: r.text }] });
  }
  return groups;
}

/** Command mode: recent commands first while the text is empty, then the rest. */
export function commandGroups(rows: readonly PaletteRow[], recentIds: readonly string[], text: string, t: Translate): PaletteGroupRows[] {
  const byKey = new Map(rows.map((r) => [r.key, r] as const));
  const recent = text === '' ? recentIds.map((id) => byKey.get(`cmd:${id}`)).filter((r): r is PaletteRow => r !== undefined) : [];
  const rest = rows.filter((r) => !recent.includes(r));
  const groups: PaletteGroupRows[] = [];
  if (recent.length > 0) groups.push({ key: 'recent', label: t('pal.recentCmds'), rows: recent });
  if (rest.length > 0) groups.push({ key: 'commands', label: t('pal.commands'), rows: rest });
  if (groups.length === 0) {
    groups.push({ key: 'follow-up', label: null, rows: [{ key: 'search-for', lead: { icon: 'tool.search' }, primary: t('pal.searchTasksFor', { q: text }), range: null, act: 'palSearchFor', arg: text }] });
  }
  return groups;
}

/** The enabled rows in order: the only ones that can be active. */
export const enabledRows = (groups: readonly PaletteGroupRows[]): PaletteRow[] =>
  groups.flatMap((g) => g.rows).filter((r) => !r.disabled);
