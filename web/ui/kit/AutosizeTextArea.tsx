// A text area that grows with its text: by the browser's "field-sizing"
// where it has it, else by counting the lines after each change.
import { useLayoutEffect, useRef, useState, type KeyboardEvent, type Ref } from 'react';
import { mergeRefs } from '../interaction/merge-refs';
import { classNames } from './class-names';

export type AutosizeTextAreaProps = {
  readonly rows?: number;
  readonly value?: string;
  readonly defaultValue?: string;
  readonly placeholder?: string;
  readonly aria?: string;
  readonly labelledBy?: string;
  readonly describedBy?: string;
  readonly id?: string;
  /** The tallest the area grows, in pixels. */
  readonly max?: number;
  readonly error?: boolean;
  readonly readonly?: boolean;
  readonly disabled?: boolean;
  readonly subtle?: boolean;
  readonly textRef?: Ref<HTMLTextAreaElement>;
  readonly onValueChange?: (text: string) => void;
  readonly onKeyDown?: (e: KeyboardEvent<HTMLTextAreaElement>) => void;
  readonly onCommit?: (text: string) => void;
};

export const sizesItself = (): boolean => typeof CSS !== 'undefined' && typeof CSS.supports === 'function' && CSS.supports('field-sizing', 'content');

export type LineBox = { readonly scrollHeight: number; readonly padding: number; readonly lineHeight: number };

/** The rows that show all the text: at least `min`, at most what fits in `max` pixels. */
export function rowsFor(box: LineBox, min: number, max?: number): number {
  if (!(box.lineHeight > 0)) return min;
  const lines = Math.ceil((box.scrollHeight - box.padding) / box.lineHeight);
  const cap = max === undefined ? Number.POSITIVE_INFINITY : Math.max(min, Math.floor((max - box.padding) / box.lineHeight));
  return Math.min(cap, Math.max(min, lines));
}

/**
 * The rows for the area's text. Text only added at the end keeps every line it
 * had, so the area is measured at its current size; any other change measures
 * at the smallest size, so that deleting text shrinks the area again. That
 * shrink costs a second layout of the whole text on each key.
 */
function measure(el: HTMLTextAreaElement, min: number, max: number | undefined, appended: boolean): number {
  const style = getComputedStyle(el);
  const padding = (parseFloat(style.paddingTop) || 0) + (parseFloat(style.paddingBottom) || 0);
  const lineHeight = parseFloat(style.lineHeight) || 0;
  if (!appended) el.rows = min;
  return rowsFor({ scrollHeight: el.scrollHeight, padding, lineHeight }, min, max);
}

export function AutosizeTextArea(p: AutosizeTextAreaProps) {
  const min = p.rows ?? 3;
  const [own, setOwn] = useState(p.defaultValue ?? '');
  const text = p.value ?? own;
  const [rows, setRows] = useState(min);
  const ref = useRef<HTMLTextAreaElement>(null);
  // The text and bounds of the last measure.
  const measured = useRef<{ text: string; min: number; max: number | undefined } | null>(null);
  const native = sizesItself();
  useLayoutEffect(() => {
    if (native || !ref.current) return;
    const last = measured.current;
    const appended = last !== null && last.min === min && last.max === p.max && text.startsWith(last.text);
    measured.current = { text, min, max: p.max };
    const next = measure(ref.current, min, p.max, appended);
    ref.current.rows = next;
    setRows(next);
  }, [text, min, p.max, native]);
  return (
    <div className={classNames('input', 'textarea', p.subtle && 'input--subtle', p.error && 'has-error', p.disabled && 'is-disabled', p.readonly && 'is-readonly')}>
      <textarea
        ref={mergeRefs(ref, p.textRef)}
        id={p.id}
        rows={native ? min : rows}
        dir="auto"
        value={text}
        placeholder={p.placeholder}
        aria-label={p.aria}
        aria-labelledby={p.labelledBy}
        aria-describedby={p.describedBy}
        aria-invalid={p.error ? 'true' : undefined}
        readOnly={p.readonly}
        disabled={p.disabled}
        onChange={(e) => {
          if (p.value === undefined) setOwn(e.target.value);
          p.onValueChange?.(e.target.value);
        }}
        onKeyDown={p.onKeyDown}
        onBlur={(e) => p.onCommit?.(e.currentTarget.value)}
      />
    </div>
  );
}
