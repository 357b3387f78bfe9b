// Pure rules of the modal layers: which Enter submits a dialog, which Escape a
// side panel keeps for its field, and where a landscape sheet sits.

const SUBMIT_TYPES = new Set(['text', 'search', 'email', 'url', 'tel', 'password', 'number']);
const NON_EDIT_TYPES = new Set(['button', 'checkbox', 'radio', 'range', 'color', 'file', 'image', 'reset', 'submit']);

export type EnterKey = {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
  readonly isComposing?: boolean;
};

const submitInput = (el: Element): el is HTMLInputElement =>
  el instanceof HTMLInputElement && SUBMIT_TYPES.has(el.type) && !el.disabled;

/** Enter submits from a text area only with Ctrl or Cmd, else only from the dialog's last text input. */
export function enterSubmits(e: EnterKey, target: Element, dialog: Element): boolean {
  if (e.key !== 'Enter' || e.isComposing) return false;
  if (target instanceof HTMLTextAreaElement) return e.ctrlKey || e.metaKey;
  if (e.ctrlKey || e.altKey || e.shiftKey || e.metaKey || !submitInput(target)) return false;
  if (target.getAttribute('role') === 'combobox' && target.getAttribute('aria-expanded') === 'true') return false;
  const inputs = [...dialog.querySelectorAll('input')].filter(submitInput);
  return inputs.at(-1) === target;
}

/** An element whose Escape belongs to its own editing. */
export function isEditable(el: Element | null): boolean {
  if (!el) return false;
  if (el instanceof HTMLTextAreaElement) return true;
  if (el instanceof HTMLElement && el.isContentEditable) return true;
  if (el instanceof HTMLElement && el.getAttribute('contenteditable') !== null && el.getAttribute('contenteditable') !== 'false') return true;
  return el instanceof HTMLInputElement && !NON_EDIT_TYPES.has(el.type);
}

/** Both inline insets of a sheet in its parent, or null when it takes the stylesheet's. */
export function sheetInsets(width: number, height: number, maxLandscape: number): number | null {
  if (width <= height || width <= maxLandscape) return null;
  return (width - maxLandscape) / 2;
}
