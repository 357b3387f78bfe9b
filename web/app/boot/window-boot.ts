// A secondary window's boot: its data loads behind a splash, then the role's
// screen shows; a failed load or an uncaught error stops the window on its
// crash screen.
export type WindowBootPhase = 'splash' | 'ready' | 'crashed';

export type WindowBootDeps = {
  readonly loadReadModel: () => Promise<unknown>;
  readonly loaded: () => boolean;
  readonly focusMain: () => Promise<unknown>;
  readonly reloadPage: () => void;
  /** Subscribes to "app:ready" of the bus; only asked with waitForMain. */
  readonly onAppReady?: (listener: () => void) => () => void;
  readonly log?: (message: string, detail?: unknown) => void;
};

export type WindowBoot = ReturnType<typeof createWindowBoot>;

export function createWindowBoot(deps: WindowBootDeps, { waitForMain = false }: { readonly waitForMain?: boolean } = {}) {
  const log = deps.log ?? ((message: string, detail?: unknown) => console.error(message, detail));
  const listeners = new Set<() => void>();
  let phase: WindowBootPhase = 'splash';
  let crashError: unknown = null;
  let started: Promise<void> | null = null;
  let disposed = false;
  let stopReady: (() => void) | null = null;

  const set = (next: WindowBootPhase) => {
    if (disposed || phase === next || phase === 'crashed') return;
    phase = next;
    for (const listener of [...listeners]) listener();
  };
  const mainReady = () =>
    new Promise<void>((resolve) => {
      if (!waitForMain || !deps.onAppReady) return resolve();
      stopReady = deps.onAppReady(() => resolve());
    });
  const crash = (error: unknown) => {
    if (disposed || phase === 'crashed') return;
    log('[window] an uncaught error stopped this window', error);
    crashError = error;
    phase = 'crashed';
    for (const listener of [...listeners]) listener();
  };

  async function run(): Promise<void> {
    try {
      await Promise.all([deps.loadReadModel(), mainReady()]);
      if (!deps.loaded()) throw new Error('the read model did not load');
      set('ready');
    } catch (error) {
      if (disposed || phase === 'crashed') return;
      log('[window] the window could not load its data', error);
      crashError = error;
      phase = 'crashed';
      for (const listener of [...listeners]) listener();
    }
  }

  return {
    phase: (): WindowBootPhase => phase,
    get crashError(): unknown {
      return crashError;
    },
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    start(): Promise<void> {
      started ??= run();
      return started;
    },
    crash,
    reload: () => deps.reloadPage(),
    openMain: () => deps.focusMain(),
    dispose(): void {
      disposed = true;
      stopReady?.();
      listeners.clear();
    },
  };
}

const instanceParam: Readonly<Record<string, string>> = { sticky: 'list', task: 'id', stickyTask: 'id', stickySmart: 'id' };

/** The role and instance of a window's page URL ("?win=<role>&list=…" or "&id=…"). */
export function parseWindowUrl(url: string): { readonly role: string; readonly instance: string | null } {
  const query = url.includes('?') ? url.slice(url.indexOf('?') + 1).split('#')[0] ?? '' : '';
  const params = new URLSearchParams(query);
  const role = params.get('win') || 'main';
  const key = instanceParam[role];
  const instance = key ? params.get(key) : null;
  return { role, instance: instance === '' ? null : instance };
}
