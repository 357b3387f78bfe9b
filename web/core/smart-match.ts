// The tasks a saved smart list shows: the topmost tasks that match its rules.
import { daysBetween } from './calendar/local-date';
import { localDateOf, zoneOffsetMinutes, type InstantInput, type ZoneFn } from './calendar/zone';
import type { SmartListRules } from './records/smart-list-rules';
import { dueDateOf, quadrantOf } from './tasks/due';
import type { PriorityTask, TreeTask } from './tasks/live';
import { inProjectScope, type ProjectScope } from './tasks/scope';
import { treeIndexOf } from './tasks/tree';
import { foldedTaskText, foldText } from './text-fold';

export type SmartTask = TreeTask &
  PriorityTask & { readonly notes?: string | null; readonly tags?: readonly { readonly id: string }[] };

export type SmartContext<T> = {
  readonly scope: ProjectScope;
  readonly isVisible?: (root: T) => boolean;
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
};

export type SmartRow<T> = { readonly task: T; readonly parent: T | null };

const DATED_RULES: ReadonlySet<string> = new Set(['overdue', 'today', 'next7', 'has']);

type Rules = Pick<SmartListRules, 'due' | 'prio' | 'imp' | 'urg' | 'status' | 'tags' | 'words'>;

function passesDue(task: SmartTask, rule: string, today: string): boolean {
  const due = dueDateOf(task);
  if (rule === 'none') return due === null;
  if (!DATED_RULES.has(rule)) throw new RangeError(`unknown due rule: ${rule}`);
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
  if (words !== '') {
    const text = foldedTaskText(task);
    if (!text.title.includes(words) && !text.notes.includes(words)) return false;
  }
  return true;
}

/** Where a task sits: its root, its parent, and whether an ancestor already matches. */
type Place<T> = { readonly root: T; readonly parent: T | null; readonly covered: boolean };

export function matchSmartList<T extends SmartTask>(tasks: readonly T[], rules: Rules, context: SmartContext<T>): SmartRow<T>[] {
  const today = localDateOf(context.now, context.zone ?? zoneOffsetMinutes);
  const words = foldText(rules.words.trim());
  const { byId } = treeIndexOf(tasks);

  const rootPasses = new Map<string, boolean>();
  const matched = new Map<string, boolean>();
  const matches = (task: T, root: T): boolean => {
    let known = matched.get(task.id);
    if (known === undefined) {
      let passes = rootPasses.get(root.id);
      if (passes === undefined) {
        passes = (context.isVisible?.(root) ?? true) && inProjectScope(root.id, context.scope);
        rootPasses.set(root.id, passes);
      }
      known = passes && rulesHold(task, rules, today, words);
      matched.set(task.id, known);
    }
    return known;
  };

  // Places are memoised, so every task is walked once; null marks a task
  // under a missing parent or on a parent cycle, which is dropped.
  const places = new Map<string, Place<T> | null>();
  const placeOf = (task: T): Place<T> | null => {
    const path: T[] = [];
    const onPath = new Set<string>();
    let current: T | undefined = task;
    let above: Place<T> | null = null;
    while (current !== undefined && !places.has(current.id)) {
      if (onPath.has(current.id)) break;
      onPath.add(current.id);
      path.push(current);
      const parentId: string | null | undefined = current.parentId;
      if (parentId === null || parentId === undefined) {
        above = null;
        current = undefined;
        break;
      }
      current = byId.get(parentId);
      if (current === undefined) return dropAll(path);
    }
    if (current !== undefined) {
      // Stopped on a known place or on a repeat: a repeat is a cycle.
      if (!places.has(current.id)) return dropAll(path);
      above = places.get(current.id) ?? null;
      if (above === null) return dropAll(path);
    }
    for (let i = path.length - 1; i >= 0; i -= 1) {
      const t = path[i];
      const parent = i === path.length - 1 ? (current ?? null) : path[i + 1];
      const place: Place<T> =
        parent === null || above === null
          ? { root: t, parent: null, covered: false }
          : { root: above.root, parent, covered: above.covered || matches(parent, above.root) };
      places.set(t.id, place);
      above = place;
    }
    return places.get(task.id) ?? null;
  };
  const dropAll = (path: readonly T[]): null => {
    for (const t of path) places.set(t.id, null);
    return null;
  };

  const rows: SmartRow<T>[] = [];
  for (const task of byId.values()) {
    const place = placeOf(task);
    if (place !== null && !place.covered && matches(task, place.root)) rows.push({ task, parent: place.parent });
  }
  return rows;
}
