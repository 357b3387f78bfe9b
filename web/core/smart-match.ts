// The tasks a saved smart list shows: the topmost tasks that match its rules.
import { addDays, type LocalDate } from './calendar/local-date';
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

type Rules = Pick<SmartListRules, 'due' | 'prio' | 'imp' | 'urg' | 'status' | 'tags' | 'words'>;

/** The day bounds the due rules compare against, worked out once per call. */
type DueDays = { readonly yesterday: string; readonly today: string; readonly weekEnd: string };

// Local dates are fixed-width "YYYY-MM-DD" text, so text order is day order.
function passesDue(task: SmartTask, due: LocalDate | null, rule: string, days: DueDays): boolean {
  switch (rule) {
    case 'none':
      return due === null;
    case 'overdue':
      return task.status !== 'done' && due !== null && due <= days.yesterday;
    case 'today':
      return due === days.today;
    case 'next7':
      return due !== null && due >= days.today && due <= days.weekEnd;
    case 'has':
      return due !== null;
    default:
      throw new RangeError(`unknown due rule: ${rule}`);
  }
}

function passesAnyDue(task: SmartTask, due: LocalDate | null, rules: Rules['due'], days: DueDays): boolean {
  for (let k = 0; k < rules.length; k += 1) if (passesDue(task, due, rules[k], days)) return true;
  return false;
}

/** Every rule but the words, which are matched against the folded texts of the whole array. */
function rulesHold(task: SmartTask, due: LocalDate | null, rules: Rules, days: DueDays): boolean {
  if (task.status === 'done' && !rules.status.includes('done')) return false;
  if (rules.due.length > 0 && !passesAnyDue(task, due, rules.due, days)) return false;
  if (rules.prio.length > 0 && !rules.prio.includes(quadrantOf(task.importance, task.urgency) ?? 'none')) return false;
  if (rules.imp.length > 0 && !(rules.imp as readonly string[]).includes(task.importance)) return false;
  if (rules.urg.length > 0 && !(rules.urg as readonly string[]).includes(task.urgency)) return false;
  if (rules.status.length > 0 && !(rules.status as readonly string[]).includes(task.status ?? 'todo')) return false;
  if (rules.tags.length > 0 && !(task.tags ?? []).some((tag) => rules.tags.includes(tag.id))) return false;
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

// The due date of each task of an ancestry, in its order, read on the first query with due rules.
const dueOrders = new WeakMap<Ancestry<TreeTask>, readonly (LocalDate | null)[]>();

function duesOf(ancestry: Ancestry<SmartTask>): readonly (LocalDate | null)[] {
  let dues = dueOrders.get(ancestry);
  if (dues === undefined) {
    dues = ancestry.order.map(dueDateOf);
    dueOrders.set(ancestry, dues);
  }
  return dues;
}

type FoldedTexts = { readonly titles: readonly string[]; readonly notes: readonly string[] };

// The folded title and notes of each task of an ancestry, in its order, made on the first query with words.
const foldedOrders = new WeakMap<Ancestry<TreeTask>, FoldedTexts>();

function foldedTextsOf(ancestry: Ancestry<SmartTask>): FoldedTexts {
  let texts = foldedOrders.get(ancestry);
  if (texts === undefined) {
    const folded = ancestry.order.map((task) => foldedTaskText(task));
    texts = { titles: folded.map((text) => text.title), notes: folded.map((text) => text.notes) };
    foldedOrders.set(ancestry, texts);
  }
  return texts;
}

export function matchSmartList<T extends SmartTask>(
  tasks: readonly T[],
  rules: Rules,
  context: SmartContext<T>,
): SmartRow<T>[] {
  const today = localDateOf(context.now, context.zone ?? zoneOffsetMinutes);
  const days: DueDays = { yesterday: addDays(today, -1), today, weekEnd: addDays(today, 7) };
  const words = foldText(rules.words.trim());
  const ancestry = ancestryOf(tasks);
  const { order, parentAt, rootAt, arrayOrder } = ancestry;
  const texts = words === '' ? null : foldedTextsOf(ancestry);
  const dues = rules.due.length === 0 ? null : duesOf(ancestry);

  // Each task is judged once; parents come first, so "an ancestor
  // matches" is known from the parent alone.
  // Per root position: 0 not judged yet, 1 passes, 2 fails.
  const rootPasses = new Uint8Array(order.length);
  const matched = new Uint8Array(order.length);
  const covered = new Uint8Array(order.length);
  for (let at = 0; at < order.length; at += 1) {
    const root = rootAt[at];
    if (rootPasses[root] === 0) {
      const passes = (context.isVisible?.(order[root]) ?? true) && inProjectScope(order[root].id, context.scope);
      rootPasses[root] = passes ? 1 : 2;
    }
    const holds = rootPasses[root] === 1 && rulesHold(order[at], dues === null ? null : dues[at], rules, days)
      && (texts === null || texts.titles[at].includes(words) || texts.notes[at].includes(words));
    matched[at] = holds ? 1 : 0;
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
