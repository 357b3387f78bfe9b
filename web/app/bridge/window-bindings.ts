// Page bindings of a desktop window: drag regions of the title strips, and
// the guard that keeps dropped files out of the web view.
type Target = Pick<EventTarget, 'addEventListener' | 'removeEventListener'>;
type Log = (message: string, detail?: unknown) => void;

const INTERACTIVE = 'button, a, input, select, textarea, [role="button"], [role="menuitem"], [role="menu"], [tabindex]';

type Press = { button?: unknown; detail?: unknown; target?: unknown };

const elementOf = (target: unknown): Element | null =>
  typeof target === 'object' && target !== null && typeof (target as Element).closest === 'function' ? (target as Element) : null;

/** A single press on a title strip drags; a double press on the main title bar toggles maximise. */
export function bindDragRegions(
  target: Target,
  actions: { startDragging(): Promise<unknown>; toggleMaximize(): Promise<unknown> },
  log: Log,
): () => void {
  const onPress = (event: Event) => {
    const press = event as unknown as Press;
    if (typeof press.button !== 'number' || typeof press.detail !== 'number' || press.button !== 0) return;
    const el = elementOf(press.target);
    if (!el || el.closest(INTERACTIVE)) return;
    const titleBar = el.closest('.titlebar') !== null;
    if (!titleBar && el.closest('.win-chrome') === null) return;
    if (press.detail === 1) {
      actions.startDragging().catch((error: unknown) => log('[windows] window drag failed', error));
    } else if (press.detail === 2 && titleBar) {
      actions.toggleMaximize().catch((error: unknown) => log('[windows] maximise failed', error));
    }
  };
  target.addEventListener('mousedown', onPress, true);
  return () => target.removeEventListener('mousedown', onPress, true);
}

type DragLike = { target?: unknown; dataTransfer?: { types?: ArrayLike<string>; dropEffect?: string } | null; preventDefault(): void };

/** Files dragged outside a ".file-drop" zone are refused instead of opened by the web view. */
export function guardFileDrops(target: Target): () => void {
  const onDrag = (event: Event) => {
    const drag = event as unknown as DragLike;
    const types = drag.dataTransfer?.types;
    if (!types || !Array.from(types).includes('Files')) return;
    if (elementOf(drag.target)?.closest('.file-drop')) return;
    drag.preventDefault();
    if (drag.dataTransfer) drag.dataTransfer.dropEffect = 'none';
  };
  target.addEventListener('dragover', onDrag);
  target.addEventListener('drop', onDrag);
  return () => {
    target.removeEventListener('dragover', onDrag);
    target.removeEventListener('drop', onDrag);
  };
}
