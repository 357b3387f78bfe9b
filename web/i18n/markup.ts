// The catalogue's small markup and its parameters. Markup is parsed from the
// catalogue text alone, before any parameter is filled in, so a value (a
// list title from another account, say) can never open or close a tag.
import type { ElementPart, MarkupRule, MessagePart, ParamValue, Params } from './types';

const TAG = /<(\/?)([a-z]+)>/g;
const PLACEHOLDER = /\{(\w+)\}/g;

type Open = { tag: string; source: string; children: MessagePart[] };

function pushText(into: MessagePart[], text: string): void {
  if (text === '') return;
  const last = into.length - 1;
  if (last >= 0 && typeof into[last] === 'string') into[last] = (into[last] as string) + text;
  else into.push(text);
}

function pushAll(into: MessagePart[], parts: readonly MessagePart[]): void {
  for (const part of parts) {
    if (typeof part === 'string') pushText(into, part);
    else into.push(part);
  }
}

/** Parses tags on the allow list; anything else stays literal text. Never fails. */
export function parseMarkup(text: string, allow: readonly MarkupRule[]): readonly MessagePart[] {
  const root: MessagePart[] = [];
  const stack: Open[] = [];
  const current = () => stack.at(-1)?.children ?? root;
  let at = 0;
  for (const match of text.matchAll(TAG)) {
    const [source, slash, tag] = match as unknown as [string, string, string];
    pushText(current(), text.slice(at, match.index));
    at = match.index + source.length;
    const top = stack.at(-1);
    if (slash === '' && allow.some((rule) => rule.tag === tag)) {
      stack.push({ tag, source, children: [] });
    } else if (slash === '/' && top?.tag === tag) {
      stack.pop();
      const element: ElementPart = { tag, attrs: {}, children: top.children };
      current().push(element);
    } else {
      pushText(current(), source);
    }
  }
  pushText(current(), text.slice(at));
  // Undo every element left open: its tag goes back as literal text.
  while (stack.length > 0) {
    const open = stack.pop() as Open; // the loop guard says the stack is not empty
    const parent = current();
    pushText(parent, open.source);
    pushAll(parent, open.children);
  }
  return root;
}

export function isUserPart(v: unknown): v is { u: string } {
  return typeof v === 'object' && v !== null && typeof (v as { u?: unknown }).u === 'string';
}

export function isLtrPart(v: unknown): v is { ltr: string; as: 'bdi' | 'span' } {
  return typeof v === 'object' && v !== null && typeof (v as { ltr?: unknown }).ltr === 'string';
}

export function isElementPart(v: unknown): v is ElementPart {
  return (
    typeof v === 'object' && v !== null && typeof (v as { tag?: unknown }).tag === 'string' && Array.isArray((v as { children?: unknown }).children)
  );
}

export type ParamContext = {
  readonly number: (n: number) => string;
  /** Values for placeholders the caller did not pass (the shared constants). */
  readonly fallback: (name: string) => number | undefined;
};

function valueParts(value: ParamValue, ctx: ParamContext): readonly MessagePart[] {
  if (value === null || value === undefined) return [];
  if (typeof value === 'number') return [ctx.number(value)];
  if (typeof value === 'string') return [value];
  if (typeof value === 'boolean') return [String(value)];
  if (Array.isArray(value)) return value as readonly MessagePart[];
  if (isUserPart(value) || isLtrPart(value) || isElementPart(value)) return [value];
  return [String(value)];
}

function fillText(text: string, params: Params, ctx: ParamContext, into: MessagePart[]): void {
  let at = 0;
  for (const match of text.matchAll(PLACEHOLDER)) {
    const [source, name] = match as unknown as [string, string];
    pushText(into, text.slice(at, match.index));
    at = match.index + source.length;
    if (Object.hasOwn(params, name)) {
      pushAll(into, valueParts(params[name], ctx));
      continue;
    }
    const constant = ctx.fallback(name);
    pushText(into, constant === undefined ? source : ctx.number(constant));
  }
  pushText(into, text.slice(at));
}

/** Fills placeholders in every text run, inside elements too, in one pass. */
export function fillParams(parts: readonly MessagePart[], params: Params, ctx: ParamContext): readonly MessagePart[] {
  const out: MessagePart[] = [];
  for (const part of parts) {
    if (typeof part === 'string') fillText(part, params, ctx, out);
    else if (isElementPart(part)) out.push({ ...part, children: fillParams(part.children, params, ctx) });
    else out.push(part);
  }
  return out;
}
