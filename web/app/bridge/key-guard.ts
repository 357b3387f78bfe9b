// Keeps browser shortcuts (reload, find, print, developer tools, history
// navigation) and the browser's context menu out of the app's windows.
import type { BuildIdentity } from './platform-capabilities';

const BROWSER_KEYS = new Set(['BrowserBack', 'BrowserForward', 'BrowserRefresh', 'BrowserSearch', 'BrowserHome', 'BrowserFavorites', 'BrowserStop']);
const CTRL_CODES = new Set(['F5', 'KeyR', 'KeyP', 'KeyF', 'KeyG']);
const CTRL_SHIFT_CODES = new Set(['KeyI', 'KeyJ', 'KeyC']);
const ALT_CODES = new Set(['ArrowLeft', 'ArrowRight', 'Home']);
const PLAIN_CODES = new Set(['F3', 'F5', 'F12']);
const NON_TEXT_INPUTS = new Set(['button', 'checkbox', 'color', 'file', 'hidden', 'image', 'radio', 'range', 'reset', 'submit']);

type KeyLike = Pick<KeyboardEvent, 'key' | 'code' | 'metaKey' | 'ctrlKey' | 'altKey' | 'shiftKey'>;

export function isBlockedKey(e: KeyLike): boolean {
  if (e.metaKey) return false;
  if (BROWSER_KEYS.has(e.key)) return true;
  if (e.ctrlKey && e.altKey) return false;
  if (e.ctrlKey) return CTRL_CODES.has(e.code) || (e.shiftKey && CTRL_SHIFT_CODES.has(e.code));
  if (e.altKey) return !e.shiftKey && ALT_CODES.has(e.code);
  return PLAIN_CODES.has(e.code);
}

/** Whether a right click at this element may show the web view's own menu. */
export function isEditableTarget(target: EventTarget | null): boolean {
  const start = target as Element | null;
  const field = typeof start?.closest === 'function' ? start.closest('input, textarea, [contenteditable]') : null;
  if (!field) return false;
  const tag = field.tagName.toLowerCase();
  if (tag === 'textarea') return true;
  if (tag === 'input') return !NON_TEXT_INPUTS.has((field.getAttribute('type') ?? 'text').toLowerCase());
  return field.getAttribute('contenteditable') !== 'false';
}

type GuardTarget = Pick<EventTarget, 'addEventListener' | 'removeEventListener'>;

export function installBrowserKeyGuard(identity: BuildIdentity, target: GuardTarget, { inspectable = false } = {}): () => void {
  const onKey = (event: Event) => {
    const e = event as KeyboardEvent;
    if (typeof e.code === 'string' && typeof e.key === 'string' && isBlockedKey(e)) e.preventDefault();
  };
  const onMenu = (event: Event) => {
    if (!isEditableTarget(event.target)) event.preventDefault();
  };
  if (identity !== 'dev') target.addEventListener('keydown', onKey);
  if (!inspectable) target.addEventListener('contextmenu', onMenu);
  return () => {
    target.removeEventListener('keydown', onKey);
    target.removeEventListener('contextmenu', onMenu);
  };
}
