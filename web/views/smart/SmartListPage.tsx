// A smart list's page: its live results page, or the read-only page for an
// id that is not among the live smart lists (which shows it is gone).
import { useApp } from '../../app/AppRoot';
import { liveSmartList } from '../models/list-queries';
import { ResultsPage } from '../results/ResultsPage';
import { StaticResultsPage } from '../results/StaticResultsPage';
import { useSmartLists } from './use-side-stores';

export function SmartListPage({ smart }: { readonly smart: string }) {
  const app = useApp();
  const { loaded, lists } = useSmartLists(app);
  return loaded && liveSmartList(lists, smart) === undefined ? <StaticResultsPage smart={smart} /> : <ResultsPage smart={smart} />;
}
