// The records of a window's feedback: toasts, banners and announcements.
import type { Params } from '../../i18n/types';

export type ToastTone = 'info' | 'success' | 'warning' | 'error';
export type Politeness = 'polite' | 'assertive';
export type PauseReason = 'hover' | 'focus';

export type ToastAction = {
  readonly labelKey: string;
  readonly run: () => void;
  readonly kind?: 'undo';
  readonly icon?: string;
  readonly act?: string;
  readonly arg?: string;
};

export type ToastInput = {
  readonly id?: string;
  readonly tone?: ToastTone;
  readonly key: string;
  readonly params?: Params;
  readonly icon?: string;
  readonly action?: ToastAction | null;
  /** A length of its own; null keeps it until its action or its close button. */
  readonly durationMs?: number | null;
  readonly replaces?: string | null;
  readonly dedupeKey?: string | null;
  readonly group?: string | null;
  readonly assertive?: boolean;
  readonly details?: string | null;
  readonly onClose?: () => void;
};

export type ToastRecord = {
  readonly id: string;
  readonly ref: string | null;
  readonly tone: ToastTone;
  readonly key: string;
  readonly params: Params;
  readonly icon: string | null;
  readonly action: ToastAction | null;
  readonly undo: boolean;
  readonly durationMs: number | null;
  readonly timerS: number | null;
  readonly timerKey: number;
  readonly politeness: Politeness;
  readonly group: string | null;
  readonly dedupeKey: string | null;
  readonly details: string | null;
};

export type BannerTone = 'info' | 'warning' | 'danger' | 'success' | 'neutral';

export type BannerProgress = { readonly labelKey: string; readonly labelParams?: Params; readonly v?: number };

export type BannerAction = { readonly labelKey: string; readonly run: () => void; readonly icon?: string; readonly act?: string; readonly arg?: string };

export type BannerInput = {
  readonly key: string;
  readonly params?: Params;
  readonly action?: BannerAction | null;
  readonly tone?: BannerTone;
  readonly icon?: string;
  readonly dismissible?: boolean;
  readonly progress?: BannerProgress | null;
};

export type BannerRecord = {
  readonly kind: string;
  readonly key: string;
  readonly params: Params;
  readonly action: BannerAction | null;
  readonly tone: BannerTone;
  readonly icon: string;
  readonly dismissible: boolean;
  readonly progress: BannerProgress | null;
};

export type Announcement = { readonly seq: number; readonly text: string; readonly politeness: Politeness };

export type FeedbackState = {
  readonly toasts: readonly ToastRecord[];
  readonly banners: readonly BannerRecord[];
  readonly closed: readonly string[];
  readonly announcements: readonly Announcement[];
};

export type FeedbackModelOptions = {
  readonly inert?: boolean;
  readonly toastDuration?: (input: ToastInput) => number | null | undefined;
  readonly bannerPriority?: readonly string[];
};

type BannerDefaults = { readonly tone: BannerTone; readonly icon: string; readonly dismissible: boolean };

const bannerKinds: Readonly<Record<string, BannerDefaults>> = {
  safeMode: { tone: 'warning', icon: 'fb.warning', dismissible: false },
  syncFailed: { tone: 'danger', icon: 'sync.error', dismissible: false },
  offline: { tone: 'warning', icon: 'sync.offline', dismissible: false },
  update: { tone: 'info', icon: 'fb.info', dismissible: true },
  shareEnded: { tone: 'info', icon: 'fb.info', dismissible: true },
  hotkeyConflict: { tone: 'info', icon: 'tool.shortcuts', dismissible: true },
  insecureHttp: { tone: 'warning', icon: 'fb.warning', dismissible: false },
};

const infoDefaults: BannerDefaults = { tone: 'info', icon: 'fb.info', dismissible: false };

/** The defaults of a banner kind; an unknown kind takes the info defaults. */
export const bannerDefaults = (kind: string): BannerDefaults =>
  Object.hasOwn(bannerKinds, kind) ? (bannerKinds[kind] as BannerDefaults) : infoDefaults;

export const defaultBannerPriority: readonly string[] = ['safeMode', 'syncFailed', 'offline', 'update'];
