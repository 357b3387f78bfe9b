// What callers pass to a command run and what they get back.
import type { DataChangedPayload } from './by-id-change';
import type { CommandResult, UndoPlan } from './definitions';
import type { ErrorCause } from './error-feedback';
import type { UndoSlot } from './undo-slot';

export interface RunOptions {
  readonly silent?: boolean;
  readonly noRetry?: boolean;
  readonly at?: string;
  readonly onApplied?: (result: CommandResult) => void;
  readonly replaces?: string | null;
  readonly firstResult?: CommandResult;
  readonly firstUndo?: UndoPlan;
  readonly journalIds?: readonly string[];
  readonly quiet?: boolean;
  /** Resolves once the optimistic paint has reached the screen; the commit waits for it, so a large batch is seen first. */
  readonly painted?: () => Promise<void>;
}

export type RunOutcome =
  | { readonly ok: true; readonly result: CommandResult; readonly slot: UndoSlot | null }
  | { readonly ok: false; readonly error: unknown; readonly cause: ErrorCause; readonly toastId: string | null };

export type UndoOutcome =
  | { readonly ok: false; readonly reason: 'empty' }
  | { readonly ok: true; readonly applied: number }
  | { readonly ok: false; readonly reason: 'failed'; readonly error: unknown };

export interface DataBus {
  emit(event: 'data:changed', payload: DataChangedPayload): void;
}

export type SucceededListener = (id: string, args: unknown, result: CommandResult) => void;
