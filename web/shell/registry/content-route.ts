// What the main area shows for a route, first match wins. Pure: the shell
// turns the choice into a page, a registry member or a stand-in.
import type { Route } from '../../app/routing/route';
import { isTemplateView } from '../../views/frame/ViewFrame';
import type { ViewMember } from './component-registry';

export type SectionCrashMark = 'section' | 'section-copied';

export type ContentChoice =
  | { readonly kind: 'notFound' }
  | { readonly kind: 'templates' }
  | { readonly kind: 'sharing' }
  | { readonly kind: 'sectionCrash'; readonly copied: boolean }
  | { readonly kind: 'settings'; readonly section: string }
  | { readonly kind: 'list'; readonly listId: string }
  | { readonly kind: 'results'; readonly smart?: string }
  | { readonly kind: 'view'; readonly view: string; readonly member: ViewMember }
  | { readonly kind: 'frame'; readonly view: string }
  | { readonly kind: 'page'; readonly view: string };

const viewMembers: Readonly<Record<string, ViewMember>> = {
  upcoming: 'Upcoming',
  board: 'Board',
  activity: 'Activity',
  matrix: 'PriorityMatrix',
  timeline: 'Timeline',
  calendar: 'Calendar',
  dashboard: 'Dashboard',
};

export type ContentFacts = {
  readonly crash?: SectionCrashMark | undefined;
  /** Whether a list id names a live list; every id counts while the data is not loaded. */
  readonly listExists: (id: string) => boolean;
  /** Whether a list left this device because its share ended; its page says so. */
  readonly listEnded?: (id: string) => boolean;
};

export function contentOf(route: Route, facts: ContentFacts): ContentChoice {
  const view = route.view;
  if (view === 'notFound') return { kind: 'notFound' };
  if (view === 'templates') return { kind: 'templates' };
  if (view === 'sharing') return { kind: 'sharing' };
  if (facts.crash === 'section' || facts.crash === 'section-copied') return { kind: 'sectionCrash', copied: facts.crash === 'section-copied' };
  if (view === 'settings') return { kind: 'settings', section: route.section };
  if (view === 'workspace') {
    if ('smart' in route) return { kind: 'results', smart: route.smart };
    const shown = route.list !== 'all' && (facts.listExists(route.list) || facts.listEnded?.(route.list) === true);
    return shown ? { kind: 'list', listId: route.list } : { kind: 'results' };
  }
  const member = viewMembers[view];
  if (member) return { kind: 'view', view, member };
  if (isTemplateView(view)) return { kind: 'frame', view };
  return { kind: 'page', view };
}
