// The feedback store's shapes: toasts, banners, section errors, its state and its host.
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
  /** Overrides the length the tone and action give; null keeps it until closed. */
  readonly durationMs?: number | null;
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
