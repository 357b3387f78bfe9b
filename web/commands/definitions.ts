// The shapes of a command and its result, the errors commands throw to refuse,
// and the registry that maps command ids to their definitions.
import type { IdGenerator } from '../core/ids';
import type { DataSnapshot } from './snapshot';
import type { WriteOp } from './store-shapes';

export type Params = Readonly<Record<string, unknown>>;

/** A field value written ahead to the save journal and kept on screen until it commits. */
export interface TypedEntry {
  readonly entity: string;
  readonly entityId: string;
  readonly field: string;
  readonly value: unknown;
}

export interface FieldExpectation {
  readonly entity: string;
  readonly id: string;
  readonly field: string;
  /** The value the command wrote; an undo skips the field once it differs. */
  readonly written: unknown;
}

export interface UndoPlan {
  readonly labelKey: string | null;
  readonly labelParams: Params;
  readonly inverse: readonly WriteOp[];
  readonly fieldExpectations: readonly FieldExpectation[];
}

export type PatchEntity = 'task' | 'list' | 'project';

export interface RecordPatch {
  readonly entity: PatchEntity;
  readonly id: string;
  readonly patch: Readonly<Record<string, unknown>>;
}

export interface CommandResult {
  readonly patches: readonly RecordPatch[];
  readonly writes: readonly WriteOp[];
  readonly events: readonly WriteOp[];
  readonly undo?: UndoPlan;
  readonly consequences?: Readonly<Record<string, unknown>>;
  readonly commitStamp?: string;
  readonly clearsUndoSlot?: boolean;
}

export const emptyResult: CommandResult = Object.freeze({
  patches: Object.freeze([]),
  writes: Object.freeze([]),
  events: Object.freeze([]),
});

export interface FeedbackKey {
  readonly key: string;
  readonly params?: Params;
}

export interface ToastDescription {
  readonly key: string;
  readonly params?: Params;
  readonly tone?: 'success' | 'info' | 'warning' | 'error';
  readonly icon?: string;
  readonly replaces?: string | null;
  readonly group?: string | null;
  readonly action?: { readonly labelKey: string; readonly run: () => void } | null;
}

export interface CommandDef<Input = unknown, Args = never> {
  state(snapshot: DataSnapshot): Input;
  run(input: Input, args: Args, now: string, ids: IdGenerator): CommandResult;
  error(args: Args, input: Input): FeedbackKey;
  typed?(args: Args): readonly TypedEntry[];
  toast?(result: CommandResult, args: Args): ToastDescription | null;
  undoIcon?(args: Args): string | undefined;
}

/** A definition as the registry holds it: arguments are whatever the caller passed. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any -- a family mixes inputs; each def checks its own
export type AnyCommandDef = CommandDef<any, any>;

export type CommandFamily = Readonly<Record<string, AnyCommandDef | undefined>>;

// ---- Refusals ----

export class CommandRefusedError extends Error {
  readonly code: string;
  readonly errorKey: string | undefined;
  constructor(code: string, errorKey?: string) {
    super(`command refused: ${code}`);
    this.name = 'CommandRefusedError';
    this.code = code;
    this.errorKey = errorKey;
  }
}

export type TaskCommandCode = 'invalidNow' | 'notFound' | 'derivedStatus';

export class TaskCommandError extends Error {
  readonly code: TaskCommandCode;
  constructor(code: TaskCommandCode, detail: string) {
    super(`${code}: ${detail}`);
    this.name = 'TaskCommandError';
    this.code = code;
  }
}

export class TemplateRefusedError extends Error {
  readonly code: 'template.notFound' | 'template.version';
  constructor(code: 'template.notFound' | 'template.version') {
    super(`template refused: ${code}`);
    this.name = 'TemplateRefusedError';
    this.code = code;
  }
}

export type DependencyRefusal = 'self' | 'cycle' | 'duplicate' | 'dependency.notFound';

export class DependencyRefusedError extends Error {
  readonly code: DependencyRefusal;
  readonly errorKey: string | undefined;
  constructor(code: DependencyRefusal) {
    super(`dependency refused: ${code}`);
    this.name = 'DependencyRefusedError';
    this.code = code;
    this.errorKey = code === 'self' || code === 'cycle' ? 'dep.cycle' : undefined;
  }
}

export class CommentRefused extends Error {
  readonly reason: string;
  constructor(reason: string) {
    super(`comment refused: ${reason}`);
    this.name = 'CommentRefused';
    this.reason = reason;
  }
}

// ---- Registry ----

export interface CommandRegistry {
  /** Registers every id of a family; the returned function removes only ids still mapped to these definitions. */
  register(family: CommandFamily): () => void;
  has(id: string): boolean;
  get(id: string): AnyCommandDef | undefined;
  clear(): void;
}

export function createCommandRegistry(): CommandRegistry {
  const defs = new Map<string, AnyCommandDef>();
  return {
    register(family) {
      const added: [string, AnyCommandDef][] = [];
      for (const [id, def] of Object.entries(family)) {
        if (def === undefined) continue;
        defs.set(id, def);
        added.push([id, def]);
      }
      return () => {
        for (const [id, def] of added) if (defs.get(id) === def) defs.delete(id);
      };
    },
    has: (id) => defs.has(id),
    get: (id) => defs.get(id),
    clear: () => defs.clear(),
  };
}
