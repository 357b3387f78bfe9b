// The smart-list commands: save, rename, delete, duplicate and reorder over
// the live smart lists a window's smart-list store holds.
import type { IdGenerator } from '../core/ids';
import type { SmartList } from '../core/records/records';
import { smartListRulesSchema } from '../core/records/smart-list-rules';
import { CommandRefusedError, emptyResult, type CommandDef, type CommandFamily, type CommandResult } from './definitions';

export const SMART_LIST_COMMAND_IDS = ['smart.save', 'smart.rename', 'smart.delete', 'smart.duplicate', 'smart.reorder'] as const;

type Lists = readonly SmartList[];
type Move = { id: string; direction: 'up' | 'down' } | { id: string; targetId: string; zone: 'before' | 'after' };

const failure = () => ({ key: 'admin.err.generic' });

function live(lists: Lists, id: unknown): SmartList {
  const found = lists.find((l) => l.id === id);
  if (!found) throw new CommandRefusedError('nav.notFound');
  return found;
}

function trimmedName(name: unknown): string {
  const trimmed = typeof name === 'string' ? name.trim() : '';
  if (trimmed === '') throw new CommandRefusedError('name.empty');
  return trimmed;
}

/** Ids in display order: sort order, then id. */
function ordered(lists: Lists): string[] {
  return [...lists].sort((a, b) => a.sortOrder - b.sortOrder || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0)).map((l) => l.id);
}

const writesOnly = (writes: CommandResult['writes'], extra: Partial<CommandResult> = {}): CommandResult => ({
  patches: [], writes, events: [], ...extra,
});

function save(lists: Lists, args: { id?: string; name: string; rules: unknown }, _now: string, ids: IdGenerator): CommandResult {
  const name = trimmedName(args.name);
  // Rules the reader cannot parse would make the saved list vanish on the next load.
  if (!smartListRulesSchema.safeParse(args.rules).success) throw new Error('smart.save: invalid rules');
  if (args.id !== undefined) {
    live(lists, args.id);
    return writesOnly([{ kind: 'smartList.update', id: args.id, patch: { name, rules: args.rules } }], { consequences: { id: args.id } });
  }
  const id = ids.next('sl');
  const sortOrder = lists.length === 0 ? 0 : Math.max(...lists.map((l) => l.sortOrder)) + 1;
  return writesOnly([{ kind: 'smartList.insert', row: { id, name, rules: args.rules, sortOrder } }], { consequences: { id } });
}

function rename(lists: Lists, args: { id: string; name: string }): CommandResult {
  const list = live(lists, args.id);
  const name = trimmedName(args.name);
  if (name === list.name) return emptyResult;
  return writesOnly([{ kind: 'smartList.update', id: list.id, patch: { name } }], {
    undo: {
      labelKey: null, labelParams: {},
      inverse: [{ kind: 'smartList.update', id: list.id, patch: { name: list.name } }],
      fieldExpectations: [],
    },
  });
}

function remove(lists: Lists, args: { id: string }, now: string): CommandResult {
  const list = live(lists, args.id);
  return writesOnly([{ kind: 'smartList.tombstone', id: list.id }], {
    commitStamp: now,
    undo: {
      labelKey: 'toast.smartDeleted', labelParams: { name: list.name },
      inverse: [{ kind: 'smartList.untombstone', id: list.id, stamp: now }],
      fieldExpectations: [],
    },
  });
}

function duplicate(lists: Lists, args: { id: string }, ids: IdGenerator, copyName: (name: string) => string): CommandResult {
  const source = live(lists, args.id);
  const id = ids.next('sl');
  const order = ordered(lists);
  order.splice(order.indexOf(source.id) + 1, 0, id);
  return writesOnly([
    { kind: 'smartList.insert', row: { id, name: copyName(source.name), rules: source.rules } },
    { kind: 'smartList.reorder', ids: order },
  ], { consequences: { id } });
}

function reorder(lists: Lists, move: Move): CommandResult {
  const before = ordered(lists);
  const from = before.indexOf(live(lists, move.id).id);
  const rest = before.filter((id) => id !== move.id);
  let to: number;
  if ('direction' in move) {
    to = from + (move.direction === 'up' ? -1 : 1);
    if (to < 0 || to >= before.length) return emptyResult;
  } else {
    if (move.targetId === move.id) return emptyResult;
    const target = rest.indexOf(move.targetId);
    if (target < 0) throw new CommandRefusedError('nav.notFound');
    to = move.zone === 'before' ? target : target + 1;
  }
  const after = [...rest.slice(0, to), move.id, ...rest.slice(to)];
  if (after.every((id, i) => id === before[i])) return emptyResult;
  return writesOnly([{ kind: 'smartList.reorder', ids: after }], {
    undo: { labelKey: null, labelParams: {}, inverse: [{ kind: 'smartList.reorder', ids: before }], fieldExpectations: [] },
  });
}

/**
 * The five commands over `lists()`, the live smart lists of the window's store;
 * `copyName` gives a duplicate its name in the interface's language.
 */
export function smartListCommands(options: { lists: () => Lists; copyName: (name: string) => string }): CommandFamily {
  const def = <A>(run: (lists: Lists, args: A, now: string, ids: IdGenerator) => CommandResult): CommandDef<Lists, A> => ({
    state: () => options.lists(),
    run,
    error: failure,
  });
  return Object.freeze({
    'smart.save': def(save),
    'smart.rename': def(rename),
    'smart.delete': { ...def(remove), undoIcon: () => 'act.delete' },
    'smart.duplicate': def<{ id: string }>((lists, args, _now, ids) => duplicate(lists, args, ids, options.copyName)),
    'smart.reorder': def(reorder),
  });
}
