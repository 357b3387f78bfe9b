// Which key presses mean "undo the last command" rather than a text field's own undo.
const TEXT_INPUT_TYPES = new Set([
  'text', 'search', 'email', 'url', 'tel', 'password', 'number', 'date', 'time', 'datetime-local', 'month', 'week',
]);

/** The parts of a DOM element this needs, so it runs without a DOM. */
export interface KeyTarget {
  readonly tagName?: string;
  readonly type?: string;
  readonly isContentEditable?: boolean;
  getAttribute?(name: string): string | null;
  readonly parentElement?: KeyTarget | null;
}

export interface UndoKeyEvent {
  readonly code: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly shiftKey: boolean;
  readonly altKey: boolean;
  readonly target: unknown;
}

function isEditable(target: KeyTarget | null | undefined): boolean {
  if (!target) return false;
  const tag = target.tagName?.toUpperCase();
  if (tag === 'TEXTAREA') return true;
  if (tag === 'INPUT' && TEXT_INPUT_TYPES.has((target.type ?? 'text').toLowerCase())) return true;
  if (target.isContentEditable) return true;
  for (let el: KeyTarget | null | undefined = target; el; el = el.parentElement) {
    const editable = el.getAttribute?.('contenteditable');
    if (editable === '' || editable === 'true' || el.getAttribute?.('role') === 'textbox') return true;
  }
  return false;
}

export function isUndoKey(event: UndoKeyEvent): boolean {
  if (event.code !== 'KeyZ' || event.ctrlKey === event.metaKey || event.shiftKey || event.altKey) return false;
  return !isEditable(event.target as KeyTarget | null);
}
