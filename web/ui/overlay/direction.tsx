// The text direction of a subtree, and the element layers render into.
import { createContext, useContext, type ReactNode } from 'react';

export type TextDirection = 'ltr' | 'rtl';

/** Null where no provider is present: the document's own direction then applies. */
export const DirectionContext = createContext<TextDirection | null>(null);

export function documentDirection(doc: Document | undefined = globalThis.document): TextDirection {
  return doc?.documentElement.getAttribute('dir') === 'rtl' ? 'rtl' : 'ltr';
}

export function useDirection(): TextDirection {
  return useContext(DirectionContext) ?? documentDirection();
}

export const OverlayOutletContext = createContext<HTMLElement | null>(null);

export function OverlayOutlet({ frame, children }: { readonly frame: HTMLElement | null; readonly children?: ReactNode }) {
  return <OverlayOutletContext.Provider value={frame}>{children}</OverlayOutletContext.Provider>;
}

export const useOverlayOutlet = (): HTMLElement | null => useContext(OverlayOutletContext);
