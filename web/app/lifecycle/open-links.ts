// Links opened while the program runs (or that started it) open their view
// in the main window, one after another, each checked at the gate first.
import { parseDeepLink } from '../routing/deep-link';
import type { DeepLinks } from '../bridge/deep-links';
import type { Route } from '../routing/route';

export type OpenedLinksOptions = {
  readonly links: Pick<DeepLinks, 'onOpen'> & { readonly scheme?: string };
  readonly router: { navigate(route: Route): void };
  readonly showMain: () => Promise<unknown>;
  /** The join flow; until sharing exists invitation links are not acted on. */
  readonly join?: (code: string) => void;
  readonly log?: (message: string, detail?: unknown) => void;
};

export function routeOpenedLinks(options: OpenedLinksOptions): () => void {
  const { links, router, showMain, join, log = (m, d) => console.warn(m, d ?? '') } = options;
  const scheme = links.scheme ?? 'nivora';
  let disposed = false;
  let queue: Promise<void> = Promise.resolve();

  async function open(url: string): Promise<void> {
    const link = parseDeepLink(url, { scheme, actionToken: null, allowedActions: [] });
    if (link.kind === 'action') return;
    if (link.kind === 'reject') {
      if (link.reason !== 'action-token') log('[links] rejected link', link.reason);
      return;
    }
    try {
      await showMain();
    } catch (error) {
      log('[links] main window could not be raised', error);
    }
    if (disposed) return;
    if (link.kind === 'join') join?.(link.code);
    else router.navigate(link.entry);
  }

  const stop = links.onOpen((url) => {
    queue = queue.then(() => open(url)).catch((error: unknown) => log('[links] link could not be opened', error));
  });
  return () => {
    disposed = true;
    stop();
  };
}
