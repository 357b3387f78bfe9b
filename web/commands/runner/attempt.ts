// One run of a command on its way to the store, and the message its failure falls back to.
import type { AnyCommandDef, CommandResult, Params, TypedEntry, UndoPlan } from '../definitions';
import type { RunOptions } from '../run-types';
import type { RuntimeContext } from './runtime-context';

export interface Attempt {
  id: string;
  def: AnyCommandDef;
  args: unknown;
  input: unknown;
  opts: RunOptions;
  result: CommandResult;
  typed: readonly TypedEntry[];
  undoPlan: UndoPlan | undefined;
  seq: number;
  time: string;
  aheadIds: Promise<string[]>;
}

export function fallbackOf(def: AnyCommandDef, args: unknown, input: unknown): { key: string; params?: Params } {
  try {
    return def.error(args, input);
  } catch {
    return { key: 'admin.err.generic' };
  }
}

export const toastShown = (rt: RuntimeContext, tid: string | null): boolean =>
  tid !== null && rt.feedback.store.getState().toasts.some((t) => t.id === tid);
