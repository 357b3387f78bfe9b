// Turns message parts into HTML or plain text.
import { isElementPart, isLtrPart, isUserPart } from './markup';
import type { MarkupRule, MessagePart } from './types';

export const FSI = '\u2068';
export const LRI = '\u2066';
export const PDI = '\u2069';

const ESCAPES: Readonly<Record<string, string>> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const KEPT_ATTRS = ['class', 'dir', 'lang'] as const;
const TAG_NAME = /^[a-z][a-z0-9]*$/;

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ESCAPES[c] ?? c);
}

/**
 * HTML of a message. Every text run is escaped, user text and left-to-right
 * runs included, and only tags on the allow list become elements: any other
 * element part (say one built from a parameter) keeps just its text.
 */
export function msgToHtml(parts: readonly MessagePart[], allow: readonly MarkupRule[]): string {
  let html = '';
  for (const part of parts) {
    if (typeof part === 'string') html += escapeHtml(part);
    else if (isUserPart(part)) html += `<bdi class="u" dir="auto">${escapeHtml(part.u)}</bdi>`;
    else if (isLtrPart(part)) {
      html += part.as === 'span' ? `<span class="ltr">${escapeHtml(part.ltr)}</span>` : `<bdi class="ltr" dir="ltr">${escapeHtml(part.ltr)}</bdi>`;
    } else if (isElementPart(part)) {
      const children = msgToHtml(part.children, allow);
      if (!TAG_NAME.test(part.tag) || !allow.some((rule) => rule.tag === part.tag)) {
        html += children;
        continue;
      }
      const attrs = KEPT_ATTRS.filter((name) => typeof part.attrs[name] === 'string')
        .map((name) => ` ${name}="${escapeHtml(part.attrs[name] as string)}"`)
        .join('');
      html += `<${part.tag}${attrs}>${children}</${part.tag}>`;
    }
  }
  return html;
}

export function msgToText(parts: readonly MessagePart[], options: { readonly isolate?: boolean } = {}): string {
  const isolate = options.isolate ?? true;
  let text = '';
  for (const part of parts) {
    if (typeof part === 'string') text += part;
    else if (isUserPart(part)) text += isolate ? FSI + part.u + PDI : part.u;
    else if (isLtrPart(part)) text += isolate ? LRI + part.ltr + PDI : part.ltr;
    else if (isElementPart(part)) text += msgToText(part.children, options);
  }
  return text;
}

const MARKS = /[\u200e\u200f\u061c\u202a-\u202e\u2066-\u2069]/g;

/** No visible text once direction marks are dropped, and no element inside. */
export function isEmptyMsg(parts: readonly MessagePart[]): boolean {
  if (parts.some(isElementPart)) return false;
  return msgToText(parts, { isolate: false }).replace(MARKS, '').trim() === '';
}
