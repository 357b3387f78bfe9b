// The preview of a quick-add parse: the title and the chips the field shows,
// each chip carrying the raw text a "keep as typed" puts back.
import { levelFromNumber } from '../../core/levels';
import type { QuickAddResult, QuickAddToken as ParsedToken } from '../../core/quick-add';

export type QuickAddChip = {
  readonly kind: 'due' | 'imp' | 'urg' | 'tag';
  readonly raw: string;
  /** Every raw piece to keep as typed; a due date with a time has two. */
  readonly literal: readonly string[];
  readonly date?: string;
  readonly time?: string | null;
  readonly level?: string;
  readonly name?: string;
};

export type QuickAddChips = {
  readonly title: string;
  readonly tokens: readonly QuickAddChip[];
  readonly repeated: { readonly importance: number; readonly urgency: number };
};

const lastOf = (tokens: readonly ParsedToken[], kind: ParsedToken['kind']) => tokens.filter((t) => t.kind === kind).at(-1);

function dueChip(parse: QuickAddResult): QuickAddChip | null {
  if (parse.dueDate === null) return null;
  const due = lastOf(parse.tokens, 'due');
  const time = lastOf(parse.tokens, 'time');
  const raw = due?.raw ?? time?.raw;
  if (raw === undefined) return null;
  const literal = due !== undefined && time !== undefined ? [due.raw, time.raw] : [raw];
  return { kind: 'due', raw, literal, date: parse.dueDate, time: parse.dueTime };
}

function levelChip(parse: QuickAddResult, kind: 'imp' | 'urg'): QuickAddChip | null {
  const token = lastOf(parse.tokens, kind);
  if (token === undefined) return null;
  const level = levelFromNumber(kind === 'imp' ? parse.importance : parse.urgency);
  return { kind, raw: token.raw, literal: [token.raw], level };
}

export function quickAddChips(parse: QuickAddResult): QuickAddChips {
  const tags = parse.tokens
    .filter((t) => t.kind === 'tag')
    .map((t): QuickAddChip => ({ kind: 'tag', raw: t.raw, literal: [t.raw], name: String(t.value) }));
  const chips = [dueChip(parse), levelChip(parse, 'imp'), levelChip(parse, 'urg'), ...tags].filter((c): c is QuickAddChip => c !== null);
  return { title: parse.title, tokens: chips, repeated: parse.repeated };
}
