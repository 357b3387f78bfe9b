// Quick add: one line of English or Arabic turned into a title and fields.
import { addDays, type LocalDate, type LocalTime } from './calendar/local-date';
import { localDateOf, localTimeOf, zoneOffsetMinutes, type InstantInput, type ZoneFn } from './calendar/zone';
import { dateRules, firstMatch } from './quick-add-dates';
import { timeAt } from './quick-add-time';
import { tokenize, type QuickToken } from './quick-add-tokens';
import { normalizeTagName } from './tag-names';

export type QuickAddTokenKind = 'due' | 'imp' | 'urg' | 'tag' | 'time';

export type QuickAddToken = {
  readonly raw: string;
  readonly start: number;
  readonly end: number;
  readonly kind: QuickAddTokenKind;
  readonly value: string | number;
};

export type QuickAddResult = {
  readonly title: string;
  readonly tokens: readonly QuickAddToken[];
  readonly dueDate: LocalDate | null;
  readonly dueTime: LocalTime | null;
  readonly importance: number;
  readonly urgency: number;
  readonly repeated: { readonly importance: number; readonly urgency: number };
  readonly tags: readonly string[];
};

export type QuickAddOptions = {
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
  /** Raw token texts, or runs of them, that the user asked to keep as text. */
  readonly literal?: readonly string[];
};

const MARK_WORDS: readonly (readonly [string, string, number])[] = [
  ['!', '^', 1], ['!!', '^^', 2], ['!!!', '^^^', 3],
  ['!low', '^low', 1], ['!med', '^med', 2], ['!medium', '^medium', 2], ['!high', '^high', 3],
];
const MARKS: Readonly<Record<string, { kind: 'imp' | 'urg'; value: number }>> = Object.fromEntries(
  MARK_WORDS.flatMap(([imp, urg, value]) => [
    [imp, { kind: 'imp', value }],
    [urg, { kind: 'urg', value }],
  ]),
);
const DATE_LEADS = ['before', 'by', 'on', 'قبل'];
const TAG = /^#\p{L}[\p{L}\p{M}\p{N}_-]*$/u;

type Parse = {
  readonly input: string;
  readonly tokens: QuickToken[];
  readonly literal: ReadonlySet<string>;
  readonly found: QuickAddToken[];
};

/** A run is literal when its input span, or its raw texts joined by spaces, was listed. */
function isLiteral(p: Parse, from: number, length: number): boolean {
  const run = p.tokens.slice(from, from + length);
  const span = p.input.slice(run[0].start, run[run.length - 1].end);
  return p.literal.has(span) || p.literal.has(run.map((t) => t.raw).join(' '));
}

function consume(p: Parse, from: number, length: number, kind: QuickAddTokenKind, value: string | number): void {
  const run = p.tokens.slice(from, from + length);
  for (const token of run) token.consumed = true;
  const start = run[0].start;
  const end = run[run.length - 1].end;
  p.found.push({ raw: p.input.slice(start, end), start, end, kind, value });
}

function findDue(p: Parse, today: LocalDate): { date: LocalDate; time: LocalTime | null } | null {
  for (const rule of dateRules) {
    const match = firstMatch(rule, p.tokens, today);
    if (match === null) continue;
    const [at, hit] = match;
    // A literal match drops the rule; the next rule may still decide.
    if (isLiteral(p, at, hit.length)) continue;
    consume(p, at, hit.length, 'due', hit.date);
    const lead = p.tokens[at - 1];
    if (lead !== undefined && !lead.consumed && lead.match !== null && DATE_LEADS.includes(lead.match)) lead.consumed = true;
    return { date: hit.date, time: hit.time ?? null };
  }
  return null;
}

function markOf(match: string | null): { kind: 'imp' | 'urg'; value: number } | null {
  if (match === null || !Object.hasOwn(MARKS, match)) return null;
  return MARKS[match];
}

function findMarks(p: Parse): QuickAddResult['repeated'] & { values: { imp: number; urg: number } } {
  const counts = { imp: 0, urg: 0 };
  const values = { imp: 0, urg: 0 };
  p.tokens.forEach((token, i) => {
    const mark = token.consumed ? null : markOf(token.match);
    if (mark === null || isLiteral(p, i, 1)) return;
    consume(p, i, 1, mark.kind, mark.value);
    counts[mark.kind] += 1;
    values[mark.kind] = mark.value;
  });
  return { importance: counts.imp, urgency: counts.urg, values };
}

function findTags(p: Parse): string[] {
  const names = new Map<string, string>();
  p.tokens.forEach((token, i) => {
    if (token.consumed || token.match === null || !TAG.test(token.raw) || isLiteral(p, i, 1)) return;
    const name = token.raw.slice(1);
    consume(p, i, 1, 'tag', name);
    const key = normalizeTagName(name);
    if (!names.has(key)) names.set(key, name);
  });
  return [...names.values()];
}

function findTime(p: Parse): LocalTime | null {
  for (let i = 0; i < p.tokens.length; i += 1) {
    const hit = timeAt(p.tokens, i);
    if (hit === null) continue;
    // Time is tried once: a literal match leaves the line without a time.
    if (isLiteral(p, i, hit.length)) return null;
    consume(p, i, hit.length, 'time', hit.time);
    return hit.time;
  }
  return null;
}

export function parseQuickAdd(text: string, options: QuickAddOptions): QuickAddResult {
  const zone = options.zone ?? zoneOffsetMinutes;
  const today = localDateOf(options.now, zone);
  const nowTime = localTimeOf(options.now, zone);
  const p: Parse = { input: text, tokens: tokenize(text), literal: new Set(options.literal ?? []), found: [] };

  const due = findDue(p, today);
  const marks = findMarks(p);
  const tags = findTags(p);
  const time = findTime(p);

  let dueDate = due?.date ?? null;
  let dueTime = due?.time ?? null;
  if (time !== null) {
    dueTime = time;
    dueDate ??= time > nowTime ? today : addDays(today, 1);
  }
  const title = p.tokens
    .filter((t) => !t.consumed)
    .map((t) => t.text)
    .join(' ')
    .trim();
  return {
    title: title === '' ? text.trim() : title,
    tokens: [...p.found].sort((a, b) => a.start - b.start),
    dueDate,
    dueTime,
    importance: marks.values.imp,
    urgency: marks.values.urg,
    repeated: { importance: marks.importance, urgency: marks.urgency },
    tags,
  };
}
