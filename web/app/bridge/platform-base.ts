// The members a desktop window shares with a plain browser page: clock,
// timers, ids, OS preferences, input and layout tiers, connectivity hints.
import { K } from '../../core/k';
import { composeId } from '../../core/ids';

type Timers = Pick<typeof globalThis, 'setTimeout' | 'clearTimeout' | 'setInterval' | 'clearInterval'>;
type IdleHost = { requestIdleCallback?: (cb: () => void) => number; cancelIdleCallback?: (id: number) => void };

export function createClock(host: Timers & IdleHost = globalThis as Timers & IdleHost) {
  const idle = host.requestIdleCallback?.bind(host);
  const cancelIdle = host.cancelIdleCallback?.bind(host);
  return {
    now: () => new Date(),
    setTimeout: (cb: () => void, ms?: number) => host.setTimeout(cb, ms),
    clearTimeout: (id: ReturnType<typeof setTimeout> | undefined) => host.clearTimeout(id),
    setInterval: (cb: () => void, ms?: number) => host.setInterval(cb, ms),
    clearInterval: (id: ReturnType<typeof setInterval> | undefined) => host.clearInterval(id),
    requestIdleCallback: (cb: () => void): unknown => (idle ? idle(cb) : host.setTimeout(cb, 0)),
    cancelIdleCallback: (id: unknown): void => {
      if (cancelIdle) cancelIdle(id as number);
      else host.clearTimeout(id as ReturnType<typeof setTimeout>);
    },
  };
}

export type PlatformClock = ReturnType<typeof createClock>;

export type IdKind = 'task' | 'list' | 'project' | 'smart' | 'template';
const PREFIXES: Readonly<Record<IdKind, string>> = { task: 'task', list: 'list', project: 'project', smart: 'sl', template: 'tpl' };

type CryptoLike = { randomUUID?: () => string; getRandomValues?: <T extends ArrayBufferView>(a: T) => T } | undefined;

function uuidFrom(crypto: CryptoLike): string {
  if (crypto?.randomUUID) return crypto.randomUUID();
  if (!crypto?.getRandomValues) throw new Error('[platform] crypto.getRandomValues unavailable');
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = ((b[6] ?? 0) & 0x0f) | 0x40;
  b[8] = ((b[8] ?? 0) & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

export function createIdFactory(crypto: CryptoLike = globalThis.crypto) {
  return { next: (kind: IdKind): string => composeId(PREFIXES[kind], uuidFrom(crypto).toLowerCase()) };
}

type MediaHost = { matchMedia?: (query: string) => MediaQueryList };

const media = (host: MediaHost, query: string): MediaQueryList | null => {
  try {
    return host.matchMedia?.(query) ?? null;
  } catch {
    return null;
  }
};

export function createOsPrefs(host: MediaHost & { navigator?: { languages?: readonly string[] } } = globalThis, osLanguage?: string | null) {
  const queries = ['(prefers-color-scheme: dark)', '(prefers-reduced-motion: reduce)', '(prefers-reduced-transparency: reduce)'];
  const lists = queries.map((q) => media(host, q));
  const listeners = new Set<() => void>();
  const changed = () => {
    for (const l of [...listeners]) l();
  };
  for (const list of lists) list?.addEventListener?.('change', changed);
  return {
    colorScheme: (): 'light' | 'dark' => (lists[0]?.matches ? 'dark' : 'light'),
    reducedMotion: () => lists[1]?.matches === true,
    reducedTransparency: () => lists[2]?.matches === true,
    layoutDir: (): 'ltr' | 'rtl' | null => null,
    locales: (): readonly string[] => [...(osLanguage ? [osLanguage] : []), ...(host.navigator?.languages ?? [])],
    taskbarScheme: (): null => null,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose(): void {
      for (const list of lists) list?.removeEventListener?.('change', changed);
      listeners.clear();
    },
  };
}

export type OsPrefs = ReturnType<typeof createOsPrefs>;

type EventHost = Pick<EventTarget, 'addEventListener' | 'removeEventListener'>;

export function createInput(host: MediaHost & Partial<EventHost> = globalThis) {
  const coarse = media(host, '(pointer: coarse)');
  const listeners = new Set<() => void>();
  let keyboardSeen = false;
  const notify = () => {
    for (const l of [...listeners]) l();
  };
  const onKey = (event: Event) => {
    const e = event as KeyboardEvent;
    if (e.key === 'Unidentified' || e.keyCode === 229 || !e.code) return;
    keyboardSeen = true;
    host.removeEventListener?.('keydown', onKey, true);
    notify();
  };
  host.addEventListener?.('keydown', onKey, true);
  coarse?.addEventListener?.('change', notify);
  return {
    pointerCoarse: () => coarse?.matches === true,
    hardwareKeyboardSeen: () => keyboardSeen,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose(): void {
      host.removeEventListener?.('keydown', onKey, true);
      coarse?.removeEventListener?.('change', notify);
      listeners.clear();
    },
  };
}

export function createLayout(host: MediaHost = globalThis) {
  const phone = media(host, `(max-width: ${K.breakpoints.tablet - 0.02}px)`);
  const desktop = media(host, `(min-width: ${K.breakpoints.desktop}px)`);
  const listeners = new Set<() => void>();
  const notify = () => {
    for (const l of [...listeners]) l();
  };
  for (const list of [phone, desktop]) list?.addEventListener?.('change', notify);
  return {
    dataPlatform: (): 'phone' | 'web' => (phone?.matches ? 'phone' : 'web'),
    tier: (): 'phone' | 'tablet' | 'desktop' => (phone?.matches ? 'phone' : !desktop || desktop.matches ? 'desktop' : 'tablet'),
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose(): void {
      for (const list of [phone, desktop]) list?.removeEventListener?.('change', notify);
      listeners.clear();
    },
  };
}

export function connectivityHint(host: Partial<EventHost> = globalThis) {
  return (callback: (online: boolean) => void): (() => void) => {
    const online = () => callback(true);
    const offline = () => callback(false);
    host.addEventListener?.('online', online);
    host.addEventListener?.('offline', offline);
    return () => {
      host.removeEventListener?.('online', online);
      host.removeEventListener?.('offline', offline);
    };
  };
}
