// A menu's items as menu-window entries and back, and the look a payload
// carries from its window.
import { Fragment, isValidElement, type ReactNode } from 'react';
import { PriorityBadge } from '../kit/badges';
import { isHeader, isSeparator, type MenuEntry, type MenuItem } from '../kit/menu-model';
import type { SurfaceMenuEntry, SurfaceMenuPayload, SurfacePriority } from './surface-records';

type LabelText = { readonly text: string; readonly priority?: SurfacePriority };
const PRIORITIES: readonly string[] = ['do', 'schedule', 'delegate', 'drop', 'none'];
const ISOLATE = { ltr: '\u2066', rtl: '\u2067' } as const;

function joined(parts: readonly ReactNode[]): LabelText | null {
  let text = '';
  let priority: SurfacePriority | undefined;
  for (const part of parts) {
    if (part === null || part === undefined || typeof part === 'boolean') continue;
    const one = surfaceLabelText(part);
    if (!one) return null;
    if (one.priority !== undefined) {
      if (priority !== undefined) return null;
      priority = one.priority;
    }
    text += one.text;
  }
  return priority === undefined ? { text } : { text, priority };
}

/** The plain text of rendered label content, or null when it holds more than text can say. */
export function surfaceLabelText(content: ReactNode): LabelText | null {
  if (typeof content === 'string') return { text: content };
  if (Array.isArray(content)) return joined(content as ReactNode[]);
  if (!isValidElement(content)) return null;
  const props = content.props as { children?: ReactNode; className?: string; dir?: string; q?: unknown };
  const kids = (): LabelText | null => joined(([] as ReactNode[]).concat(props.children ?? []));
  if (content.type === PriorityBadge) {
    return typeof props.q === 'string' && PRIORITIES.includes(props.q) ? { text: '', priority: props.q as SurfacePriority } : null;
  }
  if (content.type === Fragment || (content.type === 'span' && props.className === 't-caption')) return kids();
  if (content.type === 'bdi') {
    const inner = kids();
    if (!inner || inner.priority !== undefined) return inner;
    const open = props.dir === 'ltr' || props.dir === 'rtl' ? ISOLATE[props.dir] : '\u2068';
    return { text: `${open}${inner.text}\u2069` };
  }
  return null;
}

const TEXTS = ['icon', 'dot', 'act', 'arg', 'reason', 'submenuId'] as const;
const FLAGS = ['danger', 'disabled', 'checked', 'radio', 'sub', 'singleKey', 'describeHint'] as const;

function entryOf(item: unknown, t: (key: string) => string): SurfaceMenuEntry | null {
  if (item === '-' || (typeof item === 'object' && item !== null && (item as { sep?: unknown }).sep === true)) return { kind: 'separator' };
  if (typeof item !== 'object' || item === null) return null;
  const e = item as MenuEntry;
  if (isHeader(e)) {
    const h = surfaceLabelText(typeof e.header === 'string' ? t(e.header) : e.header);
    return h && h.priority === undefined ? { kind: 'header', label: h.text } : null;
  }
  if (isSeparator(e)) return { kind: 'separator' };
  const row = e as MenuItem & Record<string, unknown>;
  const label = surfaceLabelText(typeof row.label === 'string' && !row.user ? t(row.label) : (row.label as ReactNode));
  if (!label) return null;
  const out: Record<string, unknown> = { kind: 'item', label: label.text };
  if (label.priority !== undefined) out.priority = label.priority;
  if (row.hint !== undefined) {
    const hint = surfaceLabelText(row.hint);
    if (!hint || hint.priority !== undefined) return null;
    out.hint = hint.text;
    if (typeof row.hint !== 'string') out.hintText = true;
  }
  for (const k of TEXTS) {
    if (row[k] === undefined) continue;
    if (typeof row[k] !== 'string') return null;
    out[k] = row[k];
  }
  for (const k of FLAGS) {
    if (row[k] === undefined) continue;
    if (typeof row[k] !== 'boolean') return null;
    out[k] = row[k];
  }
  return out as SurfaceMenuEntry;
}

/** The items as entries, labels translated; null when one cannot be written as text. */
export function toSurfaceEntries(items: readonly unknown[], t: (key: string) => string = (k) => k): SurfaceMenuEntry[] | null {
  const out: SurfaceMenuEntry[] = [];
  for (const item of items) {
    const e = entryOf(item, t);
    if (!e) return null;
    out.push(e);
  }
  return out;
}

/** Entries back as menu items, index for index; labels are already text, a priority shows as its badge's icon. */
export function toMenuItems(entries: readonly SurfaceMenuEntry[]): MenuEntry[] {
  return entries.map((e): MenuEntry => {
    if (e.kind === 'separator') return '-';
    if (e.kind === 'header') return { header: <bdi>{e.label}</bdi> };
    const { kind: _kind, priority, hintText, ...rest } = e;
    const hint = hintText && e.hint !== undefined ? <span className="t-caption">{e.hint}</span> : e.hint;
    const item: MenuItem = { ...rest, user: true, ...(hint === undefined ? {} : { hint }) };
    return priority === undefined || item.icon !== undefined ? item : { ...item, icon: `prio.${priority}` };
  });
}

type Look = Pick<SurfaceMenuPayload, 'locale' | 'dir' | 'theme' | 'mode' | 'accent'>;

/** The payload's look from the window's language and its document's attributes. */
export function surfaceLook(language: string, dir: 'ltr' | 'rtl', root: Element = document.documentElement): Look {
  const accent = root.getAttribute('data-accent');
  return {
    locale: language === 'ar' ? 'ar' : 'en', dir,
    theme: root.getAttribute('data-theme') || 'simple',
    mode: root.getAttribute('data-mode') || 'light',
    ...(accent === null ? {} : { accent }),
  };
}

let counter = 0;
/** "<window label>:<task id>:<n>", n growing by one per request of this page. */
export function nextSurfaceRequestId(prefix: string, newId: () => string): string {
  counter += 1;
  return `${prefix}:${newId()}:${counter}`;
}
