// Join links and the "join" route open the sharing page with their code.
import { useEffect } from 'react';
import type { AppContainer } from '../../app/app';
import { watchJoinRoutes, type JoinLinkSource } from '../../sharing/join-flow';

export function useJoinLinks(app: AppContainer): void {
  useEffect(() => {
    const links = app.platform.deepLinks;
    const source: JoinLinkSource | null = links ? { listen: async (handler) => links.onOpen((url) => handler([url])) } : null;
    return watchJoinRoutes(app, app.router, source);
  }, [app]);
}
