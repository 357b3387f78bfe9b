// Schema nodes that only bounded validations meet: unions tried alternative by
// alternative under the budget, fallbacks with their own issue list, lazy
// nodes with the failure memo, and user callbacks inside the epoch.
import {
  addIssueToContext, INVALID, ZodError, ZodIssueCode, ZodParsedType, ZodType,
  type ParseContext, type ParseInput, type ParseReturnType, type SyncParseReturnType, type ZodIssue, type ZodTypeAny, type ZodTypeDef,
} from 'zod';
import { BudgetSignal, IssueList, isBudgetSignal, issueListOf, type BudgetTracker } from './issue-budget';

type Ended = 'oversized' | 'spent' | null;
type Attempt = { readonly list: IssueList; readonly result: SyncParseReturnType | null; readonly ended: Ended };

/** Runs a node on its own issue list; a budget signal ends the run instead of the validation. */
function attempt(node: ZodTypeAny, ctx: ParseContext, data: unknown, tracker: BudgetTracker): Attempt {
  const list = new IssueList(tracker);
  const own: ParseContext = { ...ctx, common: { ...ctx.common, issues: list }, parent: null };
  try {
    return { list, result: node._parseSync({ data, path: ctx.path, parent: own }), ended: null };
  } catch (e) {
    if (!isBudgetSignal(e)) throw e;
    return { list, result: null, ended: e.oversized ? 'oversized' : 'spent' };
  }
}

/** Stops at once on an object this node already ran out of budget on, and remembers a new run out. */
function withMemo(node: ZodTypeAny, ctx: ParseContext, run: () => ParseReturnType<unknown>): ParseReturnType<unknown> {
  const tracker = issueListOf(ctx.common).tracker;
  if (tracker.ranOutBefore(node, ctx.data)) throw new BudgetSignal(false);
  const epoch = tracker.epoch;
  try {
    return run();
  } catch (e) {
    if (isBudgetSignal(e) && !e.oversized && tracker.epoch === epoch) tracker.remember(node, ctx.data);
    throw e;
  }
}

function unionIssue(ctx: ParseContext, lists: readonly IssueList[]): ZodIssue {
  const scratch: ZodIssue[] = [];
  addIssueToContext({ ...ctx, common: { ...ctx.common, issues: scratch } }, {
    code: ZodIssueCode.invalid_union, unionErrors: lists.map((list) => new ZodError([...list])),
  });
  return scratch[0] as ZodIssue;
}

export class BoundedUnion extends ZodType<unknown, ZodTypeDef, unknown> {
  constructor(def: ZodTypeDef, private readonly options: readonly ZodTypeAny[]) {
    super(def);
  }

  _parse(input: ParseInput): ParseReturnType<unknown> {
    const { ctx } = this._processInputParams(input);
    return withMemo(this, ctx, () => this.decide(ctx));
  }

  private decide(ctx: ParseContext): SyncParseReturnType {
    const parent = issueListOf(ctx.common);
    const tracker = parent.tracker;
    const attempts: Attempt[] = [];
    for (const option of this.options) {
      const a = attempt(option, ctx, ctx.data, tracker);
      attempts.push(a);
      if (a.result?.status === 'valid') {
        for (const done of attempts) tracker.giveBack(done.list);
        return a.result;
      }
    }
    const failed = attempts.map((a) => a.list).filter((list) => list.length > 0);
    const weight = 1 + failed.reduce((n, list) => n + list.weight, 0);
    const size = 1 + failed.reduce((n, list) => n + list.size, 0);
    for (const a of attempts) tracker.giveBack(a.list);
    const answer = attempts.find((a) => a.ended === 'oversized' || a.result?.status === 'dirty');
    if (answer !== undefined) {
      for (const issue of answer.list) tracker.record(parent, issue);
      if (answer.ended === 'oversized' || answer.result === null) throw new BudgetSignal(true);
      return answer.result;
    }
    tracker.record(parent, unionIssue(ctx, failed), { weight, size });
    return INVALID;
  }
}

type CatchValue = (ctx: { error: ZodError; input: unknown }) => unknown;

export class BoundedCatch extends ZodType<unknown, ZodTypeDef, unknown> {
  constructor(def: ZodTypeDef, private readonly inner: ZodTypeAny, private readonly catchValue: CatchValue) {
    super(def);
  }

  _parse(input: ParseInput): ParseReturnType<unknown> {
    const { ctx } = this._processInputParams(input);
    const tracker = issueListOf(ctx.common).tracker;
    const { list, result } = attempt(this.inner, ctx, ctx.data, tracker);
    tracker.giveBack(list);
    if (result?.status === 'valid') return result;
    const value = tracker.around(() => this.catchValue({ get error() { return new ZodError([...list]); }, input: ctx.data }));
    return { status: 'valid', value };
  }
}

export class BoundedLazy extends ZodType<unknown, ZodTypeDef, unknown> {
  constructor(def: ZodTypeDef, private readonly getter: () => ZodTypeAny) {
    super(def);
  }

  _parse(input: ParseInput): ParseReturnType<unknown> {
    const { ctx } = this._processInputParams(input);
    return withMemo(this, ctx, () => this.getter()._parse({ data: ctx.data, path: ctx.path, parent: ctx }));
  }
}

/** Refinements, transforms and preprocessors: the whole node runs inside the epoch. */
export class BoundedEffects extends ZodType<unknown, ZodTypeDef, unknown> {
  constructor(def: ZodTypeDef, private readonly inner: ZodTypeAny) {
    super(def);
  }

  _parse(input: ParseInput): ParseReturnType<unknown> {
    // No closure here: pages hold thousands of these nodes.
    const tracker = issueListOf(input.parent.common).tracker;
    tracker.epoch += 1;
    try {
      return this.inner._parse(input);
    } finally {
      tracker.epoch += 1;
    }
  }
}

export class BoundedDefault extends ZodType<unknown, ZodTypeDef, unknown> {
  constructor(def: ZodTypeDef, private readonly inner: ZodTypeAny, private readonly defaultValue: () => unknown) {
    super(def);
  }

  _parse(input: ParseInput): ParseReturnType<unknown> {
    const { ctx } = this._processInputParams(input);
    const tracker = issueListOf(ctx.common).tracker;
    const data = ctx.parsedType === ZodParsedType.undefined ? tracker.around(this.defaultValue) : ctx.data;
    return this.inner._parse({ data, path: ctx.path, parent: ctx });
  }
}

