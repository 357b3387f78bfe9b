// A window's feedback state: toasts, banners, section and window errors. It
// holds state before any host attaches and replays it to the host that does.
import { createStateStore, type StateStore } from '../store/state-store';
import type { Params } from './definitions';
import { clearBanner, clearSection, setBanner, setSectionError, setWindowError } from './feedback-regions';
import { replayToHost, type FeedbackCore } from './feedback-state';
import { dismissToast, errorRecord, logGenericError, nextToastId, showToast, toastRecord } from './feedback-toasts';
import type { BannerMessage, ErrorInput, FeedbackHost, FeedbackState, ToastInput } from './feedback-types';
export type { BannerMessage, BannerProgress, BannerRecord, BannerTone, ErrorInput, FeedbackAction, FeedbackHost, FeedbackState, SectionError, ToastInput, ToastRecord, Tone } from './feedback-types';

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

export function createFeedbackStore(options: FeedbackOptions = {}): FeedbackStore {
  const log = options.log ?? ((m: string) => console.error(m));
  const stack = options.stack ?? (() => new Error().stack);
  const store = createStateStore<FeedbackState>({ toasts: [], banners: [], sections: {}, windowError: null });
  const core: FeedbackCore = { store, host: null, queued: [], counter: 0 };
  const dismiss = (id: string) => dismissToast(core, id);
  const error = (input: ErrorInput): string => {
    logGenericError(input, log, stack);
    return showToast(core, errorRecord(nextToastId(core), input));
  };
  const banner = (kind: string, message: BannerMessage) => setBanner(core, kind, message);
  const sectionError = (sectionId: string, retry: (() => void) | null, details: string | null) =>
    setSectionError(core, sectionId, retry, details);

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
        setWindowError(core, details);
        return null;
    }
  }

  return {
    store,
    toast: (input) => showToast(core, toastRecord(nextToastId(core), input)),
    error,
    dismiss,
    banner,
    clearBanner: (kind) => clearBanner(core, kind),
    sectionError,
    clearSection: (sectionId) => clearSection(core, sectionId),
    windowError: (details) => setWindowError(core, details),
    report,
    announce(text, politeness = 'polite') {
      if (core.host) core.host.announce(text, politeness);
      else core.queued.push({ text, politeness });
    },
    attach(next) {
      core.host = next;
      replayToHost(core, next, dismiss);
      return () => {
        if (core.host === next) core.host = null;
      };
    },
    dispose() {
      core.host = null;
      core.queued = [];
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
