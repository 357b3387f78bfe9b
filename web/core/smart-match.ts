// The tasks a saved smart list shows: the topmost tasks that match its rules.
import { daysBetween } from './calendar/local-date';
import { localDateOf, zoneOffsetMinutes, type InstantInput, type ZoneFn } from './calendar/zone';
import type { SmartListRules } from './records/smart-list-rules';
import { dueDateOf, quadrantOf } from './tasks/due';
import { isLive, type PriorityTask, type TreeTask } from './tasks/live';
import { inProjectScope, type ProjectScope } from './tasks/scope';
import { foldText } from './text-fold';

export type SmartTask = TreeTask &
  PriorityTask & { readonly notes?: string | null; readonly tags?: readonly { readonly id: string }[] };

export type SmartContext<T> = {
  readonly scope: ProjectScope;
  readonly isVisible?: (root: T) => boolean;
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
};

export type SmartRow<T> = { readonly task: T; readonly parent: T | null };

type Rules = Pick<SmartListRules, 'due' | 'prio' | 'imp' | 'urg' | 'status' | 'tags' | 'words'>;

function passesDue(task: SmartTask, rule: string, today: string): boolean {
  const due = dueDateOf(task);
  if (rule === 'none') return due === null;
  if (!['overdue', 'today', 'next7', 'has'].includes(rule)) throw new RangeError(`unknown due rule: ${rule}`);
  if (due === null) return false;
  const d = daysBetween(today, due);
  switch (rule) {
    case 'overdue':
      return d < 0 && task.status !== 'done';
    case 'today':
      return d === 0;
    case 'next7':
      return d >= 0 && d <= 7;
    default:
      return true;
  }
}

function rulesHold(task: SmartTask, rules: Rules, today: string, words: string): boolean {
  if (task.status === 'done' && !rules.status.includes('done')) return false;
  if (rules.due.length > 0 && !rules.due.some((rule) => passesDue(task, rule, today))) return false;
  if (rules.prio.length > 0 && !rules.prio.includes(quadrantOf(task.importance, task.urgency) ?? 'none')) return false;
  if (rules.imp.length > 0 && !(rules.imp as readonly string[]).includes(task.importance)) return false;
  if (rules.urg.length > 0 && !(rules.urg as readonly string[]).includes(task.urgency)) return false;
  if (rules.status.length > 0 && !(rules.status as readonly string[]).includes(task.status ?? 'todo')) return false;
  if (rules.tags.length > 0 && !(task.tags ?? []).some((tag) => rules.tags.includes(tag.id))) return false;
  if (words !== '' && !foldText(task.title).includes(words) && !foldText(task.notes ?? '').includes(words)) return false;
  return true;
}

/** Ancestors nearest first, or null when a parent is missing or the chain loops. */
function chainOf<T extends TreeTask>(task: T, byId: ReadonlyMap<string, T>): T[] | null {
  const chain: T[] = [];
  const seen = new Set([task.id]);
  let parentId = task.parentId;
  while (parentId !== null && parentId !== undefined) {
    const parent = byId.get(parentId);
    if (parent === undefined || seen.has(parentId)) return null;
    seen.add(parentId);
    chain.push(parent);
    parentId = parent.parentId;
  }
  return chain;
}

export function matchSmartList<T extends SmartTask>(tasks: readonly T[], rules: Rules, context: SmartContext<T>): SmartRow<T>[] {
  const today = localDateOf(context.now, context.zone ?? zoneOffsetMinutes);
  const words = foldText(rules.words.trim());
  const byId = new Map<string, T>();
  for (const task of tasks) if (isLive(task) && !byId.has(task.id)) byId.set(task.id, task);

  const memo = new Map<string, boolean>();
  const matches = (task: T, chain: readonly T[]): boolean => {
    let known = memo.get(task.id);
    if (known === undefined) {
      const root = chain.length > 0 ? chain[chain.length - 1] : task;
      known = (context.isVisible?.(root) ?? true) && inProjectScope(root.id, context.scope) && rulesHold(task, rules, today, words);
      memo.set(task.id, known);
    }
    return known;
  };

  const rows: SmartRow<T>[] = [];
  for (const task of byId.values()) {
    const chain = chainOf(task, byId);
    if (chain === null || !matches(task, chain)) continue;
    // Every ancestor shares the task's root, so its own chain is the tail of this one.
    const covered = chain.some((ancestor, at) => matches(ancestor, chain.slice(at + 1)));
    if (!covered) rows.push({ task, parent: chain[0] ?? null });
  }
  return rows;
}
