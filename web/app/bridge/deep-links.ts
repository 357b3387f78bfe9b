// Where links from outside come in: the launch arguments, a second start's
// hand-over, and on macOS the open-URL event and the current-URLs query.
// Listeners get each link as text; they check it with parseDeepLink.
type Unlisten = () => void;
type Listen = (event: string, listener: (payload: unknown) => void) => Unlisten | Promise<Unlisten>;
type Log = (message: string, detail?: unknown) => void;

export type DeepLinksOptions = {
  readonly invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
  readonly listen: Listen;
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

const urlOf = (payload: unknown): string | null => {
  if (typeof payload !== 'object' || payload === null || Array.isArray(payload)) return null;
  const url = (payload as { url?: unknown }).url;
  return typeof url === 'string' && url !== '' ? url : null;
};

const urlsOf = (payload: unknown): string[] =>
  Array.isArray(payload) ? payload.filter((u): u is string => typeof u === 'string' && u !== '') : [];

/** One record for both subscriptions, so a drop releases both, even those still arriving. */
type Subscription = { dropped: boolean; stops: Unlisten[] };

export function createDeepLinks(options: DeepLinksOptions): DeepLinks {
  const { invoke, listen, log = (m, d) => console.warn(m, d ?? '') } = options;
  const listeners: Array<(url: string) => void> = [];
  const byEvent = new Set<string>();
  let started = false;
  let subscription: Subscription | null = null;

  function deliver(url: string): void {
    for (const listener of [...listeners]) {
      try {
        listener(url);
      } catch (error) {
        log('[links] listener failed', error);
      }
    }
  }

  async function start(): Promise<void> {
    try {
      const url = urlOf(await invoke('launch_args'));
      if (url) deliver(url);
    } catch (error) {
      log('[links] launch args unavailable', error);
    }
    if (!options.currentUrls) return;
    try {
      for (const url of urlsOf(await options.currentUrls())) if (!byEvent.has(url)) deliver(url);
    } catch (error) {
      log('[links] the opening link is unavailable', error);
    }
  }

  function keep(record: Subscription, unlisten: Unlisten | Promise<Unlisten>, onFail: (error: unknown) => void): void {
    const hold = (stop: Unlisten) => (record.dropped ? stop() : void record.stops.push(stop));
    if (typeof unlisten === 'function') hold(unlisten);
    else unlisten.then(hold, onFail);
  }

  function drop(record: Subscription): void {
    record.dropped = true;
    for (const stop of record.stops.splice(0)) stop();
    if (subscription === record) subscription = null;
  }

  function subscribe(): void {
    const record: Subscription = { dropped: false, stops: [] };
    subscription = record;
    const attempt = (event: string, handler: (payload: unknown) => void, onFail: (error: unknown) => void) => {
      try {
        keep(record, listen(event, handler), onFail);
      } catch (error) {
        onFail(error);
      }
    };
    if (options.openUrlEvent) {
      attempt(
        options.openUrlEvent,
        (payload) => {
          for (const url of urlsOf(payload)) {
            byEvent.add(url);
            deliver(url);
          }
        },
        (error) => log('[links] open-url listener failed', error),
      );
    }
    attempt(
      options.secondInstanceEvent,
      (payload) => {
        const url = urlOf(payload);
        if (url && !record.dropped) deliver(url);
      },
      (error) => {
        log('[links] second-instance listener failed', error);
        drop(record);
      },
    );
  }

  return Object.freeze({
    scheme: options.scheme,
    onOpen(listener: (url: string) => void): () => void {
      listeners.push(listener);
      if (!started) {
        started = true;
        void start();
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
