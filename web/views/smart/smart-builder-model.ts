// The smart-list editor's pure part: where it starts, the chip groups and
// their labels, whether anything is chosen, and the live count of matches.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { InstantInput, ZoneFn } from '../../core/calendar/zone';
import type { SmartList } from '../../core/records/records';
import { emptySmartListRules, type SmartListRules } from '../../core/records/smart-list-rules';
import { smartListRows } from '../models/workspace-lookups';

export type BuilderOverlay = { readonly arg?: unknown; readonly invalid?: unknown; readonly empty?: unknown };

export type BuilderStart = { readonly id: string | null; readonly name: string; readonly rules: SmartListRules; readonly showNameError: boolean };

/** The editor's first values: the edited list's, else the window's pre-fill, else defaults. */
export function builderStart(overlay: BuilderOverlay, lists: readonly SmartList[], prefill: SmartListRules | null, allOpenName: string): BuilderStart {
  const editing = typeof overlay.arg === 'string' ? lists.find((l) => l.id === overlay.arg) ?? null : null;
  const empty = overlay.empty === true;
  const invalid = overlay.invalid === true;
  const name = editing?.name ?? (empty ? allOpenName : '');
  const rules = empty || invalid ? emptySmartListRules : (editing?.rules ?? prefill ?? emptySmartListRules);
  return { id: editing?.id ?? null, name, rules: { ...rules }, showNameError: invalid };
}

export type ChipGroupKey = 'due' | 'prio' | 'imp' | 'urg' | 'status';

/** Each chip group: its legend and its values with their labels. */
export const chipGroups: readonly { readonly key: ChipGroupKey; readonly legend: string; readonly chips: readonly (readonly [string, string])[] }[] = [
  { key: 'due', legend: 'task.due', chips: [['overdue', 'filter.due.overdue'], ['today', 'filter.due.today'], ['next7', 'filter.due.week'], ['has', 'filter.due.has'], ['none', 'filter.due.none']] },
  { key: 'prio', legend: 'prio.label', chips: [['do', 'prio.do'], ['schedule', 'prio.schedule'], ['delegate', 'prio.delegate'], ['drop', 'prio.drop'], ['none', 'prio.none']] },
  { key: 'imp', legend: 'imp.label', chips: [['low', 'imp.1'], ['medium', 'imp.2'], ['high', 'imp.3']] },
  { key: 'urg', legend: 'urg.label', chips: [['low', 'urg.1'], ['medium', 'urg.2'], ['high', 'urg.3']] },
  { key: 'status', legend: 'status.label', chips: [['todo', 'status.todo'], ['in_progress', 'status.wip'], ['done', 'status.done']] },
];

export function toggledRule(rules: SmartListRules, key: ChipGroupKey | 'tags', value: string): SmartListRules {
  const now = rules[key] as readonly string[];
  const next = now.includes(value) ? now.filter((v) => v !== value) : [...now, value];
  return { ...rules, [key]: next } as SmartListRules;
}

export function hasCriteria(rules: SmartListRules): boolean {
  return rules.words.trim() !== '' || (['due', 'prio', 'imp', 'urg', 'status', 'tags'] as const).some((k) => rules[k].length > 0);
}

export function liveCount(model: WorkspaceModel, rules: SmartListRules, time: { now: InstantInput; zone?: ZoneFn }, scope: string | null): number {
  return smartListRows(model, rules, time, scope).length;
}
