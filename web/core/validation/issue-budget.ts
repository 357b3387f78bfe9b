// The issue budget of one bounded validation: how much issue detail is held,
// when the validation must stop, and the memo that cuts repeated failures.
import { ZodIssueCode, type ZodIssue, type ZodTypeAny } from 'zod';

/** Issues a bounded validation collects before it stops. */
export const issueBudget = 100;

export const budgetSpentMessage = 'PD-2988 issue budget spent';

/** Thrown inside a bounded validation to stop it; never leaves `boundedSafeParse`. */
export class BudgetSignal extends Error {
  constructor(readonly oversized: boolean) {
    super(budgetSpentMessage);
  }
}

export const isBudgetSignal = (e: unknown): e is BudgetSignal => e instanceof BudgetSignal;

type Cost = { readonly weight: number; readonly size: number };
const unit: Cost = { weight: 1, size: 1 };

const isTooLongList = (issue: ZodIssue): boolean => issue.code === ZodIssueCode.too_big && (issue.type === 'array' || issue.type === 'set');

/** One validation's budget: `live` weighs the issues held now, `held` their size. */
export class BudgetTracker {
  readonly ceiling: number;
  live = 0;
  held = 0;
  /** Raised before and after every user callback, so a memo entry made before one is not trusted after it. */
  epoch = 0;
  private readonly costs = new WeakMap<ZodIssue, Cost>();
  private readonly memo = new WeakMap<object, Map<ZodTypeAny, number>>();

  constructor(readonly max: number) {
    this.ceiling = Math.max(1, 2 * max);
  }

  get spent(): boolean {
    return this.live >= this.max;
  }

  costOf(issue: ZodIssue): Cost {
    return this.costs.get(issue) ?? unit;
  }

  /** Keeps what fits of the issue in the list, then stops the validation when it must. */
  record(list: IssueList, issue: ZodIssue, cost: Cost = this.costOf(issue)): void {
    const kept = this.fit(issue, cost);
    if (kept !== null) {
      this.costs.set(kept.issue, { weight: cost.weight, size: kept.size });
      list.keep(kept.issue, cost.weight, kept.size);
      this.live += cost.weight;
      this.held += kept.size;
    }
    if (isTooLongList(issue)) throw new BudgetSignal(true);
    if (this.spent) throw new BudgetSignal(false);
  }

  private fit(issue: ZodIssue, cost: Cost): { issue: ZodIssue; size: number } | null {
    const room = this.ceiling - this.held;
    if (cost.size <= room) return { issue, size: cost.size };
    if (issue.code !== ZodIssueCode.invalid_union || room < 1) return null;
    // Whole alternatives, in order, while they fit beside the union issue itself.
    let size = 1;
    const unionErrors = [];
    for (const error of issue.unionErrors) {
      const more = error.issues.reduce((n, i) => n + this.costOf(i).size, 0);
      if (size + more > room) break;
      size += more;
      unionErrors.push(error);
    }
    return { issue: { ...issue, unionErrors }, size };
  }

  /** A list thrown away gives its weight and size back. */
  giveBack(list: IssueList): void {
    this.live -= list.weight;
    this.held -= list.size;
    list.weight = 0;
    list.size = 0;
  }

  /** Runs a user callback between two raises of the epoch. */
  around<T>(callback: () => T): T {
    this.epoch += 1;
    try {
      return callback();
    } finally {
      this.epoch += 1;
    }
  }

  ranOutBefore(node: ZodTypeAny, data: unknown): boolean {
    return this.spent && isObjectLike(data) && this.memo.get(data)?.get(node) === this.epoch;
  }

  remember(node: ZodTypeAny, data: unknown): void {
    if (!isObjectLike(data)) return;
    const nodes = this.memo.get(data) ?? new Map<ZodTypeAny, number>();
    nodes.set(node, this.epoch);
    this.memo.set(data, nodes);
  }
}

const isObjectLike = (v: unknown): v is object => typeof v === 'object' && v !== null;

/** An issue list that records through the tracker; validation code pushes into it as into any list. */
export class IssueList extends Array<ZodIssue> {
  weight = 0;
  size = 0;

  static override get [Symbol.species](): ArrayConstructor {
    return Array;
  }

  constructor(readonly tracker: BudgetTracker) {
    super();
  }

  override push(...issues: ZodIssue[]): number {
    for (const issue of issues) this.tracker.record(this, issue);
    return this.length;
  }

  keep(issue: ZodIssue, weight: number, size: number): void {
    super.push(issue);
    this.weight += weight;
    this.size += size;
  }
}

/** The issue list of a context inside a bounded validation. */
export function issueListOf(common: { readonly issues: ZodIssue[] }): IssueList {
  const list = common.issues;
  if (!(list instanceof IssueList)) throw new Error('bounded node outside a bounded validation');
  return list;
}
