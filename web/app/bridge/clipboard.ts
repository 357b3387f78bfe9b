// Copying text: the asynchronous clipboard first, then the document's copy
// command on a hidden textarea, with the previous focus put back either way.

export type ClipboardResult =
  | { readonly ok: true; readonly via: 'async' | 'fallback' }
  | { readonly ok: false; readonly reason: 'rejected' | 'unavailable' };

type ClipboardHost = {
  readonly navigator?: { readonly clipboard?: { writeText?(text: string): Promise<void> } };
  readonly document?: Document;
};

export function createClipboard(host: ClipboardHost = globalThis, log: (m: string) => void = (m) => console.warn(m)) {
  function fallback(text: string): ClipboardResult {
    const doc = host.document;
    if (!doc?.body || typeof doc.execCommand !== 'function') return { ok: false, reason: 'unavailable' };
    const previous = doc.activeElement as HTMLElement | null;
    const area = doc.createElement('textarea');
    try {
      area.value = text;
      area.readOnly = true;
      area.tabIndex = -1;
      area.setAttribute('aria-hidden', 'true');
      area.style.position = 'fixed';
      area.style.opacity = '0';
      area.style.pointerEvents = 'none';
      doc.body.appendChild(area);
      area.focus({ preventScroll: true });
      area.select();
      return doc.execCommand('copy') ? { ok: true, via: 'fallback' } : { ok: false, reason: 'rejected' };
    } catch {
      return { ok: false, reason: 'unavailable' };
    } finally {
      area.remove();
      previous?.focus?.({ preventScroll: true });
    }
  }

  return {
    async writeText(text: string): Promise<ClipboardResult> {
      const clipboard = host.navigator?.clipboard;
      if (clipboard?.writeText) {
        try {
          await clipboard.writeText(text);
          return { ok: true, via: 'async' };
        } catch {
          log('[platform] async clipboard rejected; trying the fallback');
        }
      }
      return fallback(text);
    },
  };
}
