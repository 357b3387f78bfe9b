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

/**
 * The live tasks whose parent chain ends at a root, parents before
 * children, with each one's parent and root as positions in that order.
 * A task under a missing parent or on a parent cycle is never reached.
 */
type Ancestry<T> = {
  readonly order: readonly T[];
  readonly parentAt: Int32Array;
  readonly rootAt: Int32Array;
  /** Positions in `order`, listed in the order of the task array. */
  readonly arrayOrder: Int32Array;
};

// Rule-independent, so it is built once per snapshot array; a snapshot's
// array is never mutated once read.
const ancestries = new WeakMap<readonly TreeTask[], Ancestry<TreeTask>>();

function ancestryOf<T extends TreeTask>(tasks: readonly T[]): Ancestry<T> {
  const cached = ancestries.get(tasks);
  // Built from this very array, hence over T.
  if (cached !== undefined) return cached as unknown as Ancestry<T>;
  const { children } = treeIndexOf(tasks);
  const order: T[] = [...(children.get(null) ?? [])];
  const parents: number[] = order.map(() => -1);
  const roots: number[] = order.map((_, at) => at);
  for (let at = 0; at < order.length; at += 1) {
    for (const child of children.get(order[at].id) ?? []) {
      parents.push(at);
      roots.push(roots[at]);
      order.push(child);
    }
  }
  const position = new Map(order.map((task, at) => [task, at]));
  const arrayOrder: number[] = [];
  for (const task of tasks) {
    const at = position.get(task);
    if (at === undefined) continue;
    arrayOrder.push(at);
    position.delete(task);
  }
  const ancestry = {
    order,
    parentAt: Int32Array.from(parents),
    rootAt: Int32Array.from(roots),
    arrayOrder: Int32Array.from(arrayOrder),
  };
  ancestries.set(tasks, ancestry as unknown as Ancestry<TreeTask>);
  return ancestry;
}

export function matchSmartList<T extends SmartTask>(
  tasks: readonly T[],
  rules: Rules,
  context: SmartContext<T>,
): SmartRow<T>[] {
  const today = localDateOf(context.now, context.zone ?? zoneOffsetMinutes);
  const words = foldText(rules.words.trim());
  const { order, parentAt, rootAt, arrayOrder } = ancestryOf(tasks);

  // Each task is judged once; parents come first, so "an ancestor
  // matches" is known from the parent alone.
  const rootPasses = new Map<number, boolean>();
  const matched = new Uint8Array(order.length);
  const covered = new Uint8Array(order.length);
  for (let at = 0; at < order.length; at += 1) {
    const root = rootAt[at];
    let passes = rootPasses.get(root);
    if (passes === undefined) {
      passes = (context.isVisible?.(order[root]) ?? true) && inProjectScope(order[root].id, context.scope);
      rootPasses.set(root, passes);
    }
    matched[at] = passes && rulesHold(order[at], rules, today, words) ? 1 : 0;
    const parent = parentAt[at];
    covered[at] = parent >= 0 && (covered[parent] === 1 || matched[parent] === 1) ? 1 : 0;
  }

  const rows: SmartRow<T>[] = [];
  for (const at of arrayOrder) {
    if (matched[at] === 0 || covered[at] === 1) continue;
    rows.push({ task: order[at], parent: parentAt[at] >= 0 ? order[parentAt[at]] : null });
  }
  return rows;
}
