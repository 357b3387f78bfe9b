// After leaving a share: a workspace route that shows the list it took away
// moves to the list "all".
import type { AppContainer } from '../../app/app';

export function leaveRouteOf(app: AppContainer, entityId: string): void {
  const route = app.router.current;
  if (route.view === 'workspace' && 'list' in route && route.list === entityId) app.router.navigate({ view: 'workspace', list: 'all' });
}
