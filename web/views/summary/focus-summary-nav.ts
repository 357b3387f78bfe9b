// Leaving the summary panel: it closes, and the focus goes to the navigation
// entry that opens it again, or to the main area when the navigation has none.
import type { AppContainer } from '../../app/app';

export function focusSummaryNav(app: Pick<AppContainer, 'router'>, close: () => void = () => app.router.closePanel()): void {
  close();
  const entry = document.querySelector('nav [data-act="go"][data-arg="summary"]') ?? document.getElementById('main');
  if (entry instanceof HTMLElement) entry.focus();
}
