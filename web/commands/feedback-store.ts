// A window's feedback state: toasts, banners, section and window errors. It
// holds state before any host attaches and replays it to the host that does.
import { K } from '../core/k';
import { createStateStore, type StateStore } from '../store/state-store';
import type { Params } from './definitions';

export type Tone = 'success' | 'info' | 'warning' | 'error';
export interface FeedbackAction {
  readonly labelKey: string;
  readonly run: () => void;
  readonly icon?: string;
  readonly act?: string;
  readonly arg?: string;
}

export interface ToastRecord {
  readonly id: string;
  readonly tone: Tone;
  readonly key: string;
  readonly params: Params;
  readonly action: FeedbackAction | null;
  readonly durationMs: number | null;
  readonly assertive: boolean;
  readonly group: string | null;
  readonly replaces: string | null;
  readonly details: string | null;
  readonly icon?: string;
}

export interface ToastInput {
  readonly tone?: Tone;
  readonly key: string;
  readonly params?: Params;
  readonly action?: FeedbackAction | null;
  readonly group?: string | null;
  readonly replaces?: string | null;
  readonly details?: string | null;
  readonly icon?: string;
  /** Overrides the length the tone and action give. */
  readonly durationMs?: number;
  /** Lasts until its action or its close button, as an error does. */
  readonly untilClosed?: boolean;
}

export interface ErrorInput {
  readonly key: string;
  readonly params?: Params;
  readonly retry?: () => void;
  readonly group?: string | null;
  readonly replaces?: string | null;
  readonly details?: string | null;
}

export type BannerTone = 'info' | 'warning' | 'danger' | 'success';
export interface BannerProgress {
  readonly labelKey: string;
  readonly labelParams?: Params;
  /** Between 0 and 1; absent for an indeterminate bar. */
  readonly v?: number;
}
/** Tone, icon and closing left out take the banner kind's defaults. */
export interface BannerMessage {
  readonly key: string;
  readonly params?: Params;
  readonly action?: FeedbackAction | null;
  readonly tone?: BannerTone;
  readonly icon?: string;
  readonly dismissible?: boolean;
  readonly progress?: BannerProgress | null;
}
export interface BannerRecord extends BannerMessage {
  readonly kind: string;
  readonly params: Params;
  readonly action: FeedbackAction | null;
}

export interface SectionError {
  readonly sectionId: string;
  readonly titleKey: 'crash.section';
  readonly bodyKey: 'crash.sectionBody';
  readonly retry: (() => void) | null;
  readonly details: string | null;
}

export interface FeedbackState {
  readonly toasts: readonly ToastRecord[];
  readonly banners: readonly BannerRecord[];
  readonly sections: Readonly<Record<string, SectionError>>;
  readonly windowError: { titleKey: 'crash.title'; bodyKey: 'crash.body'; details: string | null } | null;
}

/** The window's feedback host as this store drives it. */
export interface FeedbackHost {
  toast(record: ToastRecord, onClose: () => void): void;
  dismiss(id: string): void;
  banner(record: BannerRecord): void;
  clearBanner(kind: string): void;
  announce(text: string, politeness: 'polite' | 'assertive'): void;
}

export type ProblemKind = 'transient' | 'condition' | 'region' | 'window';
export interface Problem {
  readonly kind: ProblemKind;
  readonly key: string;
  readonly params?: Params;
  readonly details?: string | null;
  readonly retry?: () => void;
  readonly group?: string | null;
  /** A banner kind that already tells the user, for transient problems. */
  readonly coveredBy?: 'offline' | 'syncFailed' | 'safeMode';
  /** For conditions: the banner kind; for regions: the section id. */
  readonly target?: string;
}

const MAX_TOASTS = 3;

export interface FeedbackStore {
  readonly store: StateStore<FeedbackState>;
  toast(input: ToastInput): string;
  error(input: ErrorInput): string;
  dismiss(id: string): void;
  banner(kind: string, message: BannerMessage): void;
  clearBanner(kind: string): void;
  sectionError(sectionId: string, retry: (() => void) | null, details: string | null): void;
  clearSection(sectionId: string): void;
  windowError(details: string | null): void;
  report(problem: Problem): string | null;
  announce(text: string, politeness?: 'polite' | 'assertive'): void;
  attach(host: FeedbackHost): () => void;
  dispose(): void;
}

export interface FeedbackOptions {
  readonly log?: (message: string) => void;
  /** The current call stack, for the generic error's log line. */
  readonly stack?: () => string | undefined;
}

function callerFrames(stack: string | undefined): string {
  const frames = (stack ?? '').split('\n').slice(1).map((line) => line.trim().replace(/\?[^\s):]*/g, ''));
  return frames.filter((f) => f !== '').slice(0, 3).join(' | ');
}

export function createFeedbackStore(options: FeedbackOptions = {}): FeedbackStore {
  const log = options.log ?? ((m: string) => console.error(m));
  const stack = options.stack ?? (() => new Error().stack);
  const store = createStateStore<FeedbackState>({ toasts: [], banners: [], sections: {}, windowError: null });
  let counter = 0;
  let host: FeedbackHost | null = null;
  let queued: { text: string; politeness: 'polite' | 'assertive' }[] = [];

  function show(record: ToastRecord): string {
    const kept = store.getState().toasts.filter((t) => {
      const gone = t.id === record.replaces || (record.group !== null && t.group === record.group);
      if (gone) host?.dismiss(t.id);
      return !gone;
    });
    const all = [...kept, record];
    for (const dropped of all.slice(0, Math.max(0, all.length - MAX_TOASTS))) host?.dismiss(dropped.id);
    store.setState({ toasts: all.slice(-MAX_TOASTS) });
    host?.toast(record, () => dismiss(record.id));
    return record.id;
  }

  function dismiss(id: string): void {
    const toasts = store.getState().toasts;
    if (!toasts.some((t) => t.id === id)) return;
    store.setState({ toasts: toasts.filter((t) => t.id !== id) });
    host?.dismiss(id);
  }

  const nextId = () => `toast-${++counter}`;

  function toast(input: ToastInput): string {
    const tone = input.tone ?? 'success';
    const action = input.action ?? null;
    const durationMs =
      tone === 'error' || input.untilClosed === true ? null : input.durationMs ?? (action ? K.toastUndoMs : tone === 'warning' ? K.toastWarnMs : K.toastMs);
    return show({
      id: nextId(), tone, key: input.key, params: input.params ?? {}, action, durationMs, assertive: false,
      group: input.group ?? null, replaces: input.replaces ?? null, details: input.details ?? null,
      ...(input.icon === undefined ? {} : { icon: input.icon }),
    });
  }

  function error(input: ErrorInput): string {
    if (input.key === 'admin.err.generic') {
      log(`[feedback] generic error toast; operation: ${input.group ?? 'unnamed'} ${callerFrames(stack())}`);
    }
    return show({
      id: nextId(), tone: 'error', key: input.key, params: input.params ?? {},
      action: input.retry ? { labelKey: 'common.retry', run: input.retry } : null,
      durationMs: null, assertive: true, group: input.group ?? null, replaces: input.replaces ?? null,
      details: input.details ?? null,
    });
  }

  function banner(kind: string, message: BannerMessage): void {
    const record: BannerRecord = { ...message, kind, params: message.params ?? {}, action: message.action ?? null };
    store.setState({ banners: [...store.getState().banners.filter((b) => b.kind !== kind), record] });
    host?.banner(record);
  }

  function clearBanner(kind: string): void {
    store.setState({ banners: store.getState().banners.filter((b) => b.kind !== kind) });
    host?.clearBanner(kind);
  }

  function sectionError(sectionId: string, retry: (() => void) | null, details: string | null): void {
    const section: SectionError = { sectionId, titleKey: 'crash.section', bodyKey: 'crash.sectionBody', retry, details };
    store.setState({ sections: { ...store.getState().sections, [sectionId]: section } });
  }

  function report(problem: Problem): string | null {
    const details = problem.details ?? null;
    switch (problem.kind) {
      case 'transient': {
        const covered = problem.coveredBy;
        if (covered && store.getState().banners.some((b) => b.kind === covered)) return null;
        return error({ key: problem.key, params: problem.params ?? {}, details, group: problem.group ?? null,
          ...(problem.retry ? { retry: problem.retry } : {}) });
      }
      case 'condition':
        banner(problem.target ?? problem.key, { key: problem.key, params: problem.params ?? {} });
        return null;
      case 'region':
        sectionError(problem.target ?? problem.key, problem.retry ?? null, details);
        return null;
      case 'window':
        store.setState({ windowError: { titleKey: 'crash.title', bodyKey: 'crash.body', details } });
        return null;
    }
  }

  return {
    store,
    toast,
    error,
    dismiss,
    banner,
    clearBanner,
    sectionError,
    clearSection(sectionId) {
      const { [sectionId]: _gone, ...rest } = store.getState().sections;
      store.setState({ sections: rest });
    },
    windowError(details) {
      store.setState({ windowError: { titleKey: 'crash.title', bodyKey: 'crash.body', details } });
    },
    report,
    announce(text, politeness = 'polite') {
      if (host) host.announce(text, politeness);
      else queued.push({ text, politeness });
    },
    attach(next) {
      host = next;
      const state = store.getState();
      for (const t of state.toasts) next.toast(t, () => dismiss(t.id));
      for (const b of state.banners) next.banner(b);
      for (const a of queued) next.announce(a.text, a.politeness);
      queued = [];
      return () => {
        if (host === next) host = null;
      };
    },
    dispose() {
      host = null;
      queued = [];
    },
  };
}

/** True when a value holds a non-empty string at any depth: such a toast may show a task's title. */
function holdsText(value: unknown, seen: Set<unknown> = new Set()): boolean {
  if (typeof value === 'string') return value !== '';
  if (typeof value !== 'object' || value === null || seen.has(value)) return false;
  seen.add(value);
  return Object.values(value).some((v) => holdsText(v, seen));
}

/** The part of the session this needs: whether it is locked now, and its changes. */
export interface LockSession {
  isLocked(): boolean;
  subscribe(listener: () => void): () => void;
}

/** Dismisses every toast that carries user text the moment the session locks. */
export function dismissPrivateToastsOnLock(session: LockSession, feedback: FeedbackStore): () => void {
  let locked = session.isLocked();
  return session.subscribe(() => {
    const now = session.isLocked();
    if (now && !locked) {
      for (const t of feedback.store.getState().toasts) if (holdsText(t.params)) feedback.dismiss(t.id);
    }
    locked = now;
  });
}
