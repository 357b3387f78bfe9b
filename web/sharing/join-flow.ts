// Following a join link or a code to the sharing page: the code is kept as
// the page's join intent, which the page takes once.
import type { Route } from '../app/routing/route';
import { normaliseInviteCode } from './invite-codes';
import { parseJoinText } from './join-links';

export type JoinIntent = { readonly code: string; readonly focusJoin: true };
type JoinRouter = { readonly current: Route; navigate(next: Route): void; replace(next: Route): void; subscribe(listener: () => void): () => void };
/** The deep-link service: delivers the links opened while the program runs. */
export type JoinLinkSource = { listen(handler: (urls: readonly string[]) => void): Promise<() => void> };

type Intents = { intent: JoinIntent | null; readonly listeners: Set<() => void> };
const intentsOf = new WeakMap<object, Intents>();

function intents(app: object): Intents {
  let found = intentsOf.get(app);
  if (!found) {
    found = { intent: null, listeners: new Set() };
    intentsOf.set(app, found);
  }
  return found;
}

/** The intent waiting for the sharing page, taken (and cleared) once. */
export function takeJoinIntent(app: object): JoinIntent | null {
  const found = intents(app);
  const { intent } = found;
  found.intent = null;
  return intent;
}

export function onJoinIntent(app: object, listener: () => void): () => void {
  const { listeners } = intents(app);
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

export function startJoinFlow(app: object, router: JoinRouter, code: string | null): void {
  const found = intents(app);
  if (code !== null) found.intent = { code, focusJoin: true };
  const sharing: Route = { view: 'sharing' };
  if (router.current.view === 'join') router.replace(sharing);
  else router.navigate(sharing);
  for (const listener of [...found.listeners]) listener();
}

/** Opens the join flow for the "join" view and for join links the deep-link service delivers; answers the stop. */
export function watchJoinRoutes(app: object, router: JoinRouter, links: JoinLinkSource | null, log: (line: string) => void = (line) => console.warn(line)): () => void {
  const onRoute = () => {
    const route = router.current;
    if (route.view === 'join') startJoinFlow(app, router, normaliseInviteCode(route.code));
  };
  const stopRoutes = router.subscribe(onRoute);
  onRoute();
  let stopLinks: (() => void) | null = null;
  let stopped = false;
  const watching = links?.listen((urls) => {
    for (const url of urls) {
      if (!/^nivora:\/\/join\//i.test(url.trim())) continue;
      startJoinFlow(app, router, parseJoinText(url));
    }
  });
  if (!watching) log('[join links] native link watching unavailable');
  watching?.then(
    (stop) => (stopped ? stop() : (stopLinks = stop)),
    () => log('[join links] native link watching unavailable'),
  );
  return () => {
    stopped = true;
    stopRoutes();
    stopLinks?.();
  };
}
