// Building command definitions: checked arguments, the snapshot as input and
// the usual fallback feedback.
import type { z } from 'zod';
import type { IdGenerator } from '../../core/ids';
import type { CommandDef, CommandResult, FeedbackKey, ToastDescription } from '../definitions';
import type { DataSnapshot } from '../snapshot';

export interface DefineOptions<A> {
  readonly run: (snapshot: DataSnapshot, args: A, now: string, ids: IdGenerator) => CommandResult;
  /** The fallback feedback; "saved" names the record through `titleOf`. */
  readonly error: ((args: A | null, snapshot: DataSnapshot) => FeedbackKey) | { saved: (args: A, snapshot: DataSnapshot) => string };
  readonly toast?: (result: CommandResult, args: A) => ToastDescription | null;
  readonly undoIcon?: (args: A) => string | undefined;
}

/** A definition whose arguments must match the schema, else it throws "{id}: invalid input". */
export function define<A>(id: string, schema: z.ZodType<A, z.ZodTypeDef, unknown>, options: DefineOptions<A>): CommandDef<DataSnapshot, unknown> {
  const parse = (raw: unknown): A => {
    const parsed = schema.safeParse(raw);
    if (!parsed.success) throw new Error(`${id}: invalid input`);
    return parsed.data;
  };
  const tryParse = (raw: unknown): A | null => {
    const parsed = schema.safeParse(raw);
    return parsed.success ? parsed.data : null;
  };
  const { error } = options;
  const def: CommandDef<DataSnapshot, unknown> = {
    state: (snapshot) => snapshot,
    run: (snapshot, raw, now, ids) => options.run(snapshot, parse(raw), now, ids),
    error(raw, snapshot) {
      const args = tryParse(raw);
      if (typeof error === 'function') return error(args, snapshot);
      return { key: 'toast.saveFailed', params: { title: args === null ? '' : error.saved(args, snapshot) } };
    },
  };
  const { toast, undoIcon } = options;
  if (toast) def.toast = (result, raw) => toast(result, parse(raw));
  if (undoIcon) def.undoIcon = (raw) => undoIcon(parse(raw));
  return def;
}

export const taskTitle = (snapshot: DataSnapshot, id: string | undefined): string =>
  snapshot.tasks.find((t) => t.id === id)?.title ?? '';
export const listTitle = (snapshot: DataSnapshot, id: string | undefined): string =>
  snapshot.lists.find((l) => l.id === id)?.title ?? '';
export const projectName = (snapshot: DataSnapshot, id: string | undefined): string =>
  snapshot.projects.find((p) => p.id === id)?.name ?? '';
