// Links the program was started with: the launch arguments and, where the
// system keeps them, the current URLs (skipping those an event already gave).
type Log = (message: string, detail?: unknown) => void;

export const urlOf = (payload: unknown): string | null => {
  if (typeof payload !== 'object' || payload === null || Array.isArray(payload)) return null;
  const url = (payload as { url?: unknown }).url;
  return typeof url === 'string' && url !== '' ? url : null;
};

export const urlsOf = (payload: unknown): string[] =>
  Array.isArray(payload) ? payload.filter((u): u is string => typeof u === 'string' && u !== '') : [];

export type LaunchLinkSources = {
  readonly invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
  readonly currentUrls?: () => Promise<unknown>;
};

export async function deliverLaunchLinks(sources: LaunchLinkSources, byEvent: ReadonlySet<string>, deliver: (url: string) => void, log: Log): Promise<void> {
  try {
    const url = urlOf(await sources.invoke('launch_args'));
    if (url) deliver(url);
  } catch (error) {
    log('[links] launch args unavailable', error);
  }
  if (!sources.currentUrls) return;
  try {
    for (const url of urlsOf(await sources.currentUrls())) if (!byEvent.has(url)) deliver(url);
  } catch (error) {
    log('[links] the opening link is unavailable', error);
  }
}
