// Validation with an issue budget, for what comes from outside: server
// answers and opened files. A hostile value costs at most the budget in
// issues; a valid value gives what Zod's own safeParse gives.
import { getParsedType, INVALID, ZodError, ZodIssueCode, type ParseContext, type SafeParseReturnType, type SyncParseReturnType, type ZodType, type ZodTypeDef } from 'zod';
import { boundedTwin } from './bounded-copy';
import { BudgetTracker, budgetSpentMessage, IssueList, isBudgetSignal, issueBudget } from './issue-budget';

function run(twin: ZodType<unknown, ZodTypeDef, unknown>, value: unknown, issues: IssueList): SyncParseReturnType {
  const ctx: ParseContext = {
    common: { issues, async: false }, path: [], schemaErrorMap: twin._def.errorMap, parent: null, data: value, parsedType: getParsedType(value),
  };
  try {
    return twin._parseSync({ data: value, path: [], parent: ctx });
  } catch (e) {
    if (!isBudgetSignal(e)) throw e;
    return INVALID;
  }
}

/** safeParse under an issue budget: stops once the issues weigh `budget`; other errors of the schema propagate. */
export function boundedSafeParse<Out>(schema: ZodType<Out, ZodTypeDef, unknown>, value: unknown, budget = issueBudget): SafeParseReturnType<unknown, Out> {
  const issues = new IssueList(new BudgetTracker(budget));
  const result = run(boundedTwin(schema), value, issues);
  if (result.status === 'valid') return { success: true, data: result.value as Out };
  const kept = [...issues];
  // Only a zero budget stops with nothing held; the error still says why.
  if (kept.length === 0) kept.push({ code: ZodIssueCode.custom, path: [], message: budgetSpentMessage });
  return { success: false, error: new ZodError<unknown>(kept) };
}

/** The bounded validation's data, or its ZodError thrown. */
export function boundedParse<Out>(schema: ZodType<Out, ZodTypeDef, unknown>, value: unknown): Out {
  const result = boundedSafeParse(schema, value);
  if (!result.success) throw result.error;
  return result.data;
}
