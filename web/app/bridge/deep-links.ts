// Where links from outside come in: the launch arguments, a second start's
// hand-over, and on macOS the open-URL event and the current-URLs query.
// Listeners get each link as text; they check it with parseDeepLink.
import { deliverLaunchLinks, urlOf, urlsOf } from './launch-links';
import { attemptListen, dropSubscription, type LinkListen, type LinkSubscription } from './link-subscription';

type Log = (message: string, detail?: unknown) => void;

export type DeepLinksOptions = {
  readonly invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
  readonly listen: LinkListen;
  readonly secondInstanceEvent: string;
  readonly scheme: string;
  /** Only where the system hands links to a running program as an event (macOS). */
  readonly openUrlEvent?: string;
  readonly currentUrls?: () => Promise<unknown>;
  readonly log?: Log;
};

export type DeepLinks = {
  readonly scheme: string;
  onOpen(listener: (url: string) => void): () => void;
};

export function createDeepLinks(options: DeepLinksOptions): DeepLinks {
  const { listen, log = (m, d) => console.warn(m, d ?? '') } = options;
  const listeners: Array<(url: string) => void> = [];
  const byEvent = new Set<string>();
  let started = false;
  let subscription: LinkSubscription | null = null;

  function deliver(url: string): void {
    for (const listener of [...listeners]) {
      try {
        listener(url);
      } catch (error) {
        log('[links] listener failed', error);
      }
    }
  }

  function drop(record: LinkSubscription): void {
    dropSubscription(record);
    if (subscription === record) subscription = null;
  }

  function subscribe(): void {
    const record: LinkSubscription = { dropped: false, stops: [] };
    subscription = record;
    if (options.openUrlEvent) {
      const onUrls = (payload: unknown) => {
        for (const url of urlsOf(payload)) {
          byEvent.add(url);
          deliver(url);
        }
      };
      attemptListen(record, listen, options.openUrlEvent, onUrls, (error) => log('[links] open-url listener failed', error));
    }
    const onHandOver = (payload: unknown) => {
      const url = urlOf(payload);
      if (url && !record.dropped) deliver(url);
    };
    attemptListen(record, listen, options.secondInstanceEvent, onHandOver, (error) => {
      log('[links] second-instance listener failed', error);
      drop(record);
    });
  }

  return Object.freeze({
    scheme: options.scheme,
    onOpen(listener: (url: string) => void): () => void {
      listeners.push(listener);
      if (!started) {
        started = true;
        void deliverLaunchLinks(options, byEvent, deliver, log);
      }
      if (!subscription) subscribe();
      return () => {
        const at = listeners.indexOf(listener);
        if (at >= 0) listeners.splice(at, 1);
        if (listeners.length === 0 && subscription) drop(subscription);
      };
    },
  });
}
